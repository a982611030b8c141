// Pacing of a real shot in the SDL host: a standard shell's flight and its explosion on a flat
// field, wall time against the sum of the delays the game asked for (run under a display, e.g.
// through bench/run, in a directory holding DATA).
#include <benchmark/benchmark.h>

#include <chrono>

#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/state.h"
#include "host/host.h"
#include "host/host_sdl.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "weapons/firing.h"

namespace {
void Flat_Field() {
  Assign_Defaults();
  DelayCount = 1000000;
  Set_Graphics_Mode();
  Load_Graphics();
  Load_Font();
  Set_Palette(Colour_Sky, SkyColour);
  Fill_Box(0, 0, 319, 199, Colour_Sky);
  Fill_Box(0, 150, 319, 178, Colour_Land);
  NumPlayers = 2;
  TanksAlive = 2;
  for (int p = 1; p <= 2; ++p) {
    TankModel(p) = 1;
    TankY(p) = 140;
    PlayerName(p) = p == 1 ? "ONE" : "TWO";
  }
  TankX(1) = 20;
  TankX(2) = 290;
  CurrentPlayer = 1;
  Wind = 0;
  TankAngle(1) = 60;
  TankPower(1) = 70;
  Draw_Tanks();
  Draw_Status_Bar();
  Draw_Aim();
}
}  // namespace

static void Standard_Shot(benchmark::State& state) {
  double wall = 0, asked = 0;
  for (auto _ : state) {
    Flat_Field();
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
