// SPDX-License-Identifier: GPL-2.0-or-later
#include "battlefield/terrain.h"

#include <algorithm>

#include "core/numeric.h"
#include "core/state.h"
#include "screen/graphics.h"

namespace {
// Surface rows a tank pad may sit on. The pad's surface is TankY + 10; the 14 x 14 area the
// aiming display saves around the tank (TankY - 2 .. TankY + 11) must lie on the screen and
// above the status bar (row 179 on), so the surface stays within rows 12..177.
constexpr int Highest_Pad = 12;
constexpr int Lowest_Pad = 177;

enum Mode { Falling = 1, Climbing = 2, Flat = 3 };
}  // namespace

// The profile is only steered back from rows 40 and 160 by starting new segments, so now and
// then a run of climbing or falling segments carries it near the top of the screen or below
// the status bar. Where a pad starts there, we pull the height into the pad rows before the
// tank is placed: the height does not change while a pad is laid, so the whole pad (and the
// land after it, which goes on from that height) moves with it, and a tank never stands where
// its aiming area or the status bar would break. Everywhere else the profile is untouched.
//
// LandBumpiness is edited and saved with the settings but not read here: every segment is
// 10 columns long.
void Make_Terrain() {
  Set_Palette(Colour_Sky, SkyColour);
  Fill_Box(0, 0, 319, 199, Colour_Sky);

  int run = 0, counter = 0, mode = 0, run_length = 0, step = 0, tank_index = 0, placing = 0;
  const int spacing = 240 / NumPlayers;

  Randomize_From_Clock();
  int height = Random_Int(50, 110);

  for (int c = 0; c <= 319; ++c) {
    if (run == 0) {
      mode = Random_Int(1, 3);
      run_length = 10;
      step = Random_Int(1, LandSteepness);
    }

    if (placing == 0) {
      ++counter;
      if (counter == spacing) {
        placing = 1;
        run = 0;
        counter = 0;
        mode = Flat;
        run_length = 10;
        step = 0;
        ++tank_index;
        height = std::clamp(height, Highest_Pad, Lowest_Pad);
        TankX(tank_index) = static_cast<Integer>(c);
        TankY(tank_index) = static_cast<Integer>(height - 10);
      }
    }

    if (mode == Falling) {
      height += step;
      if (height >= 160) run = -1;  // deep enough: a new segment next column
      ++run;
      if (run == run_length) run = 0;
    }
    if (mode == Climbing) {
      height -= step;
      if (height < 40) run = -1;  // high enough: a new segment next column
      ++run;
      if (run == run_length) run = 0;
    }
    if (mode == Flat) {
      ++run;
      if (run >= run_length) {
        run = 0;
        placing = 0;
      }
    }

    Draw_Line(c, height, c, 179, Colour_Land);
  }

  // The status bar's rows, land included, are sky until the bar is drawn over them.
  Fill_Box(0, 179, 319, 199, Colour_Sky);
  TanksAlive = NumPlayers;
}
