// SPDX-License-Identifier: GPL-2.0-or-later
// The headless host's speed: the whole start-up (three virtual seconds of calibration) and a
// menu-style wait for a key, in virtual seconds per real second. Run it in a directory holding
// DATA, where it also writes the runner's final files (bench/run gives it a scratch one).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "flow/program.h"
#include "core/state.h"
#include "host/host_headless.h"

static void Start_Up_And_Wait(benchmark::State& state) {
  Headless_Options options;
  options.out_dir = ".";
  options.script = "idle 4000\n";  // 100 s of waiting at the start-up log
  double virtual_seconds = 0;
  for (auto _ : state) {
    Headless_Run(options, Main_Program, Format_Game_State);
    virtual_seconds += Headless_Virtual_Seconds();
  }
  state.counters["virtual_s_per_s"] = benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(Start_Up_And_Wait)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole two-player round played by a script, from the start-up through the menus, the names
// and the shop: player 1 turns the barrel straight up, takes the power to 0 and fires; the shell
// drops back onto its own tank. Then the taunt, the winner banner and the score table each take
// a key, the shop two more, and Esc leaves the second round at once.
static void Two_Player_Round(benchmark::State& state) {
  Headless_Options options;
  options.out_dir = ".";
  options.seed = 11;  // a light wind: the shell cannot miss its tank
  options.script =
      "key Enter\nkey Enter\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n"
      "type AL\nkey Enter\ntype BO\nkey Enter\nkey Enter\nkey Enter\n"
      "hold Up 18\nhold Left 5\nkey Space\nkey Space\nkey Space\nkey Space\nkey Enter\nkey Enter\nkey Esc\nquit\n";
  for (auto _ : state) Headless_Run(options, Main_Program, Format_Game_State);
}
BENCHMARK(Two_Player_Round)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole two-round tournament of the end-to-end test, from the start-up log to the goodbye
// screen: real seconds for all of it.
static void Two_Round_Tournament(benchmark::State& state) {
  std::ifstream file(std::string(ORDNAX_TEST_SCRIPTS) + "/tournament.txt");
  Headless_Options options;
  options.out_dir = ".";
  options.script.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  for (auto _ : state) Headless_Run(options, Main_Program, Format_Game_State);
}
BENCHMARK(Two_Round_Tournament)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
