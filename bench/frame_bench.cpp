// SPDX-License-Identifier: GPL-2.0-or-later
// What frames cost in the SDL host, in the 960 x 720 window and at full screen (run it under a
// display as large as the full screen wanted, e.g. through bench/run's 1920 x 1080 Xvfb):
//  - a standard shell's flight over a flat field: CPU of the whole process as % of one core
//    during the flight, the frames presented a second and the CPU each one took (its steps
//    and waits included);
//  - a frame in which every pixel of the picture changes (an explosion's flash shifts the whole
//    palette): CPU milliseconds of one present;
//  - pacing: many tiny waits add up without spinning.
// With ORDNAX_XSERVER_PID set (bench/run sets it), the X server's CPU during the flight is
// given beside the game's: what the game sends, the server copies.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/state.h"
#include "host/host.h"
#include "host/host_sdl.h"
#include "host/sdl_internal.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "weapons/flight.h"

#include "flat_field.h"

namespace {
// CPU time of the whole process (a GL driver renders on threads of its own), in seconds.
double Process_Cpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the X server's main thread so far, or -1 when it is not known.
double Server_Cpu() {
  const char* pid = std::getenv("ORDNAX_XSERVER_PID");
  if (!pid || !*pid) return -1;
  std::ifstream in(std::string("/proc/") + pid + "/schedstat");
  double ns = -1;
  if (!(in >> ns)) return -1;
  return ns / 1e9;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The window at 960 x 720 (0) or over the whole display (1), its new size taken in.
bool Set_Full_Screen(bool full) {
  if (sdl_host::screen.full_screen != full) sdl_host::Toggle_Fullscreen();
  SDL_Rect want{0, 0, 960, 720};
  if (full && SDL_GetDisplayBounds(0, &want) != 0) return false;
  for (int i = 0; i < 200; ++i) {
    Host_Sdl_Pump();
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl_host::screen.window, &w, &h);
    if (w == want.w && h == want.h) {
      Host_Sdl_Present_Now();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

static void Shell_Flight(benchmark::State& state) {
  if (!Set_Full_Screen(state.range(0) == 1)) {
    state.SkipWithError("the window did not take the size asked for");
    return;
  }
  double cpu = 0, wall = 0, server = 0;
  long long frames = 0;
  for (auto _ : state) {
    Flat_Field(45, 60);
    Host_Sdl_Present_Now();
    Integer x, y;
    Get_Barrel_Tip(x, y);
    const long long presents0 = Host_Sdl_Present_Count();
    const double cpu0 = Process_Cpu(), server0 = Server_Cpu(), t0 = Now();
    Fly_Shell(x, y, [] {});
    wall += Now() - t0;
    cpu += Process_Cpu() - cpu0;
    server += Server_Cpu() - server0;
    frames += Host_Sdl_Present_Count() - presents0;
  }
  state.counters["flight_s"] = wall / static_cast<double>(state.iterations());
  state.counters["cpu_pct"] = cpu / wall * 100;
  state.counters["fps"] = static_cast<double>(frames) / wall;
  state.counters["cpu_ms_a_frame"] = frames > 0 ? cpu * 1e3 / static_cast<double>(frames) : 0;
  if (Server_Cpu() >= 0) state.counters["xserver_cpu_pct"] = server / wall * 100;
}
BENCHMARK(Shell_Flight)
    ->ArgName("full_screen")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseRealTime();

// The explosion's flash: every palette entry moves, so every pixel of the picture changes.
static void Whole_Picture_Frame(benchmark::State& state) {
  if (!Set_Full_Screen(state.range(0) == 1)) {
    state.SkipWithError("the window did not take the size asked for");
    return;
  }
  Flat_Field(45, 60);
  Host_Sdl_Present_Now();
  const double cpu0 = Process_Cpu(), server0 = Server_Cpu();
  int step = 0;
  for (auto _ : state) {
    if (++step % 2)
      Shift_Palette(10);
    else
      Reset_Palette();
    Host_Sdl_Present_Now();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["cpu_ms"] = (Process_Cpu() - cpu0) * 1e3 / n;
  if (Server_Cpu() >= 0) state.counters["xserver_cpu_ms"] = (Server_Cpu() - server0) * 1e3 / n;
}
BENCHMARK(Whole_Picture_Frame)->ArgName("full_screen")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1);

// Pacing: 3600 waits of 1/64 delay unit (0.39 ms each, as a digging hole makes them) should
// add up to 1.40625 s of real time without spinning.
static void Pace_3600_Small_Waits(benchmark::State& state) {
  Set_Full_Screen(false);
  const double cpu0 = Process_Cpu();
  for (auto _ : state)
    for (int i = 0; i < 3600; ++i) Host_Wait_Counts(15000 / 64, 15000);
  state.counters["process_cpu_pct"] =
      (Process_Cpu() - cpu0) / (1.40625 * static_cast<double>(state.iterations())) * 100;
}
BENCHMARK(Pace_3600_Small_Waits)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
