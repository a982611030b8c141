// SPDX-License-Identifier: GPL-2.0-or-later
// Pacing of a real shot in the SDL host: a standard shell's flight and its explosion on a flat
// field, wall time against the sum of the delays the game asked for (run under a display, e.g.
// through bench/run, in a directory holding DATA).
#include <benchmark/benchmark.h>

#include <chrono>

#include "host/host.h"
#include "host/host_sdl.h"
#include "weapons/firing.h"

#include "flat_field.h"

static void Standard_Shot(benchmark::State& state) {
  double wall = 0, asked = 0;
  for (auto _ : state) {
    Flat_Field(60, 70);
    const double asked0 = Host_Sdl_Requested_Wait_Seconds();
    const auto t0 = std::chrono::steady_clock::now();
    Fire_Weapon();
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    asked += Host_Sdl_Requested_Wait_Seconds() - asked0;
  }
  state.counters["asked_s"] = asked / static_cast<double>(state.iterations());
  state.counters["wall_over_asked"] = wall / asked;
}
BENCHMARK(Standard_Shot)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
