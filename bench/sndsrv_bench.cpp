// SPDX-License-Identifier: GPL-2.0-or-later
// The sound server as the game meets it: how long an effect request waits in the mailbox
// before the server takes it, and what the server costs while nothing happens (about 2.5 min
// in all). Argument 0 runs
// the server on SDL's dummy audio driver, 1 on its disk driver (writing into a scratch directory).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <glob.h>

#include "sndsrv_support.h"

using namespace sndsrv_test;

namespace {
const char* Driver(const benchmark::State& state) { return state.range(0) == 0 ? "dummy" : "disk"; }

// A server in a fresh directory with the game's eight effects loaded and volumes set.
struct Running_Server {
  explicit Running_Server(const char* driver) {
    for (int slot = 1; slot <= 8; ++slot) {
      Write_Sine_Wav(dir.Path() / "DATA/SOUNDS" / ("FX" + std::to_string(slot) + ".WAV"), 0.05, 300 + 50 * slot);
    }
    ok = server.Start(dir.Path(), {std::to_string(getpid())},
                      {std::string("SDL_AUDIODRIVER=") + driver,
                       "SDL_DISKAUDIOFILE=" + (dir.Path() / "out.raw").string()});
    std::vector<std::string> names;
    for (int slot = 1; slot <= 8; ++slot) names.push_back("DATA\\SOUNDS\\FX" + std::to_string(slot) + ".WAV");
    ok = ok && game.Send(Sound_Code::Load_Sounds, names) && game.Send(Sound_Code::Set_Volume, {" 50 ", " 75 ", " 50 "});
  }
  ~Running_Server() {
    game.Box().Write(Sound_Code::Quit);
    server.Wait_Exit(1000ms);
  }
  // CPU time of all the server's threads so far, in nanoseconds, from the scheduler's counters.
  double Cpu_Ns() const {
    const std::string pattern = "/proc/" + std::to_string(server.Pid()) + "/task/*/schedstat";
    glob_t found{};
    double total = 0;
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0) {
      for (std::size_t i = 0; i < found.gl_pathc; ++i) {
        std::istringstream in(Read_File(found.gl_pathv[i]));
        double ns = 0;
        in >> ns;
        total += ns;
      }
    }
    globfree(&found);
    return total;
  }

  Temp_Dir dir;
  Game_Side game{dir.Path()};
  Server_Process server;
  bool ok = false;
};

// From writing an effect code (twice, as the game does) until the server has set the mailbox
// back to 0, the slots taken in turn. `gap` apart (and up to 30 ms more): 4 ms keeps the server
// busy, as during a shot; 2.1 s lets it fall quiet before each request, as the first explosion
// after aiming does.
void Effect_Latency(benchmark::State& state, std::chrono::milliseconds gap) {
  Running_Server s(Driver(state));
  if (!s.ok) return state.SkipWithError("the server did not start");
  std::this_thread::sleep_for(gap);
  std::vector<double> micros;
  std::minstd_rand jitter(12345);
  int slot = 0;
  for (auto _ : state) {
    const std::uint8_t code = Effect_Code(slot + 1);
    slot = (slot + 1) % Effect_Slots;
    const auto start = Clock::now();
    Write_Code([&](std::uint8_t c) { s.game.Box().Write(c); }, code);
    while (s.game.Box().Read() != 0) {
      if (Clock::now() - start > 1s) return state.SkipWithError("the server stopped answering");
    }
    const std::chrono::duration<double> taken = Clock::now() - start;
    state.SetIterationTime(taken.count());
    micros.push_back(taken.count() * 1e6);
    // Jitter over one audio buffer and more, so that requests fall at every phase of the
    // server's sleeps and of the audio thread's buffers.
    std::this_thread::sleep_for(gap + std::chrono::microseconds(jitter() % 30000));
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["max_us"] = micros.back();
}
void BM_Effect_Latency_Busy(benchmark::State& state) { Effect_Latency(state, 4ms); }
void BM_Effect_Latency_Quiet(benchmark::State& state) { Effect_Latency(state, 2100ms); }
BENCHMARK(BM_Effect_Latency_Busy)->Arg(0)->Arg(1)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Effect_Latency_Quiet)->Arg(0)->Arg(1)->Iterations(25)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The server's CPU over 5 s with no request, as % of one core, once the start-up commands are
// past the server's busy span.
void BM_Idle_Cpu(benchmark::State& state) {
  Running_Server s(Driver(state));
  if (!s.ok) return state.SkipWithError("the server did not start");
  std::this_thread::sleep_for(2500ms);
  for (auto _ : state) {
    const double before = s.Cpu_Ns();
    const auto start = Clock::now();
    std::this_thread::sleep_for(5s);
    const double wall = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.counters["idle_cpu_pct"] = (s.Cpu_Ns() - before) / wall * 100;
  }
}
BENCHMARK(BM_Idle_Cpu)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();
