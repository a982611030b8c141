// SPDX-License-Identifier: GPL-2.0-or-later
// Every weapon of the twenty fired once on the headless host, a script giving the clicks and
// the keys: the real seconds the whole set takes, and the game time it stands for. Run it in
// a directory holding DATA, where it also writes the runner's final files (bench/run gives it a
// scratch one).
#include <benchmark/benchmark.h>

#include <string>

#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "core/state.h"
#include "host/host_headless.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "weapons/firing.h"

namespace {
int weapons_fired = 0;

// Player 1 at x 20 and player 2 at x 100 on flat land, a hill at 150..175; player 1 aims at
// 45 degrees, power 20, over both, and holds a unit of everything. The shells land near x 255,
// far enough from both tanks that only the self blast destroys one.
void Field() {
  Fill_Box(0, 0, 319, 178, Colour_Sky);
  Fill_Box(0, 150, 319, 178, Colour_Land);
  Fill_Box(150, 120, 175, 149, Colour_Land);
  NumPlayers = 2;
  TanksAlive = 2;
  CurrentPlayer = 1;
  for (int p = 1; p <= 2; ++p) {
    TankModel(p) = 1;
    TankY(p) = 140;
    TankAngle(p) = 45;
    TankPower(p) = 20;
    ShieldStrength(p) = ShieldKind(p) = 0;
    PlayerName(p) = p == 1 ? "ONE" : "TWO";
  }
  TankX(1) = 20;
  TankX(2) = 100;
  Wind = 0;
  KeepTurn = PreviewActive = 0;
  Inventory.Fill(1);
  Draw_Tanks();
  Draw_Status_Bar();
  Draw_Aim();
}

// The weapons 0..19 in turn, each on a fresh field, as Fire_Shot fires them.
void Fire_Every_Weapon() {
  Assign_Defaults();
  Set_Graphics_Mode();
  Load_Graphics();
  Load_Font();
  Set_Palette(Colour_Sky, SkyColour);
  Randomize(1);
  WeaponCount = 19;
  for (int w = 0; w <= 19; ++w) {
    Field();
    CurrentWeapon = static_cast<Integer>(w);
    Fire_Weapon();
    if (KeepTurn != 1) Erase_Barrel();
    ++weapons_fired;
  }
}

// What the weapons ask for, in order: the self blast's taunt; the barrage's column; the aimed
// teleport's place; the time bomb's column; the enemy to move; the two diggers' land.
std::string Script() {
  auto click = [](int column, int row) {
    return "mouse " + std::to_string(2 * column) + " " + std::to_string(row) + "\nclick\n";
  };
  return "key Space\n" + click(200, 50) + click(60, 60) + click(230, 40) + click(104, 145) + click(60, 155) +
         click(220, 155);
}
}  // namespace

static void Twenty_Weapons(benchmark::State& state) {
  Headless_Options options;
  options.out_dir = ".";
  options.script = Script();
  double game_seconds = 0;
  for (auto _ : state) {
    weapons_fired = 0;
    Headless_Run(options, Fire_Every_Weapon, Format_Game_State);
    if (weapons_fired != 20) {
      state.SkipWithError("the script and the weapons went out of step");
      break;
    }
    game_seconds += Headless_Virtual_Seconds();
  }
  state.counters["game_s"] = game_seconds / static_cast<double>(state.iterations());
}
BENCHMARK(Twenty_Weapons)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

BENCHMARK_MAIN();
