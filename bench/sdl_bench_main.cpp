// SPDX-License-Identifier: GPL-2.0-or-later
// The entry of the benchmarks that need the SDL host: the window open around the run.
#include <benchmark/benchmark.h>

#include "host/host_sdl.h"

int main(int argc, char** argv) {
  if (!Host_Sdl_Start()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Host_Sdl_Stop(0);
  return 0;
}
