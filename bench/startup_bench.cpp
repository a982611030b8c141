// SPDX-License-Identifier: GPL-2.0-or-later
// From exec to the first key that takes effect, in the real game under a display (run it in a
// scratch directory holding copies of the game, its server and DATA, as bench/run does: the
// game there is ./ordnax; elsewhere the build's own, with its run directory's data): wall and CPU time until the start-up log's
// "Press any key to start..." is on standard output, and until the key that xdotool then types
// is taken (the game's recorder writes it down the moment the game reads it). CPU is the game's
// own, every thread, from the scheduler's counters; the sound server's is given apart.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU seconds of every thread of a process so far.
double Task_Cpu(pid_t pid) {
  double ns = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    double t = 0;
    if (in >> t) ns += t;
  }
  return ns / 1e9;
}

// The first child of a process (the game's sound server), or 0.
pid_t First_Child(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  in >> child;
  return child;
}

std::string Read_All(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

pid_t Spawn(std::vector<std::string> argv, int out_fd, const std::vector<std::string>& extra_env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> env_store(extra_env);
  for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : env_store) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}
}  // namespace

// The game beside the data of this directory when there is one, else the build's.
static std::string Game_Path() {
  return std::filesystem::exists("ordnax") ? (std::filesystem::current_path() / "ordnax").string()
                                           : std::string(ORDNAX_GAME_PATH);
}

static void Exec_To_First_Key(benchmark::State& state) {
  const std::string record = (std::filesystem::current_path() / "startup-record.txt").string();
  double line_s = 0, line_cpu = 0, key_s = 0, key_cpu = 0, server_cpu = 0;
  for (auto _ : state) {
    std::filesystem::remove(record);
    int out[2];
    if (pipe(out) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const Clock::time_point t0 = Clock::now();
    const pid_t game = Spawn({Game_Path()}, out[1], {"ORDNAX_RECORD=" + record});
    close(out[1]);
    if (game < 0) {
      state.SkipWithError("cannot start the game");
      return;
    }
    // The log line on standard output.
    std::string text;
    bool seen = false;
    while (!seen && Clock::now() - t0 < std::chrono::seconds(10)) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
      seen = text.find("Press any key to start...") != std::string::npos;
    }
    const Clock::time_point t_line = Clock::now();
    const double cpu_line = Task_Cpu(game);
    // A key typed, and the moment the game takes it.
    bool taken = false;
    if (seen) {
      const pid_t typist = Spawn({"xdotool", "key", "space"}, -1, {});
      while (!taken && Clock::now() - t0 < std::chrono::seconds(10)) {
        taken = Read_All(record).find("\nkey Space") != std::string::npos;
        if (!taken) std::this_thread::sleep_for(std::chrono::microseconds(250));
      }
      if (typist > 0) waitpid(typist, nullptr, 0);
    }
    const Clock::time_point t_key = Clock::now();
    const double cpu_key = Task_Cpu(game);
    const pid_t server = First_Child(game);
    const double cpu_server = server > 0 ? Task_Cpu(server) : 0;
    kill(game, SIGTERM);
    waitpid(game, nullptr, 0);
    close(out[0]);
    if (!seen || !taken) {
      state.SkipWithError(seen ? "the key was never taken" : "no \"Press any key to start...\" line");
      return;
    }
    state.SetIterationTime(Seconds(t_key - t0));  // the time shown: exec to the key taken
    line_s += Seconds(t_line - t0);
    line_cpu += cpu_line;
    key_s += Seconds(t_key - t0);
    key_cpu += cpu_key;
    server_cpu += cpu_server;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the server's exit
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["line_ms"] = line_s * 1e3 / n;
  state.counters["line_cpu_ms"] = line_cpu * 1e3 / n;
  state.counters["key_ms"] = key_s * 1e3 / n;
  state.counters["key_cpu_ms"] = key_cpu * 1e3 / n;
  state.counters["sndsrv_cpu_ms"] = server_cpu * 1e3 / n;
}
BENCHMARK(Exec_To_First_Key)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseManualTime();

BENCHMARK_MAIN();
