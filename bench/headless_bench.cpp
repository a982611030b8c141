// The headless host's speed: the whole start-up (three virtual seconds of calibration) and a
// menu-style wait for a key, in virtual seconds per real second. Run it in the run directory
// (it needs DATA), e.g. through bench/run.
#include <benchmark/benchmark.h>

#include <string>

#include "core/program.h"
#include "host/host_headless.h"

static void Start_Up_And_Wait(benchmark::State& state) {
  Headless_Options options;
  options.out_dir = "/tmp";
  options.script = "idle 4000\n";  // 100 s of waiting at the start-up log
  double virtual_seconds = 0;
  for (auto _ : state) {
    Headless_Run(options, Main_Program);
    virtual_seconds += Headless_Virtual_Seconds();
  }
  state.counters["virtual_s_per_s"] = benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(Start_Up_And_Wait)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole two-player round played by a script: each player fires the standard shell at the
// other until one is gone (a fixed seed makes the landscape the same every time).
static void Two_Player_Round(benchmark::State& state) {
  Headless_Options options;
  options.out_dir = "/tmp";
  options.seed = 3;
  std::string script = "key Enter\n";  // leave the start-up log
  // Player 1 on the left aims up and right, player 2 up and left; both at power 10 + 2 * 30.
  script += "hold Up 9\nhold Right 30\nkey Space\nhold Up 27\nhold Right 30\nkey Space\n";
  for (int i = 0; i < 40; ++i) script += "key Space\n";  // fire again, and take taunts and tables
  script += "key Esc\n";
  options.script = script;
  for (auto _ : state) Headless_Run(options, Main_Program);
}
BENCHMARK(Two_Player_Round)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
