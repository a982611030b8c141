// SPDX-License-Identifier: GPL-2.0-or-later
#include "weapons/barrage.h"

#include "core/numeric.h"
#include "core/state.h"
#include "damage/targeting.h"
#include "screen/graphics.h"
#include "weapons/explosions.h"
#include "weapons/flight.h"

namespace {
constexpr int Shell_Colour = 15;

// The pause of each step: ten times as fast as a shell of the cannon.
double Step_Units() { return 1.0 / (ShootSpeed * 10); }

// One shell, from rest at (x0, 0), under gravity alone, until its small explosion.
void Drop_Shell(int i, int x0) {
  ShellVelX(i) = 0;
  ShellVelY(i) = 0;
  ShellX0(i) = static_cast<Integer>(x0);
  ShellY0(i) = 0;
  ShellTime(i) = 0;
  bool drawn = false;  // the shell's pixel of the step before is on the screen
  for (;;) {
    if (drawn) Plot_Pixel(ShotX, ShotY, Colour_Sky);
    Path_Point_Of(ShellX0(i), ShellY0(i), ShellVelX(i), ShellVelY(i), 0, Gravity, ShellTime(i), ShotX, ShotY);
    // Off the left edge Read_Point is -1: such a shell explodes at once, on the clamped corner.
    // Rows 0 and above the screen are not tested, so a shell to the right of the screen falls
    // unseen until its first row on the screen, where Read_Point is -1 too.
    if (ShotX < 0 && Read_Point(ShotX, ShotY) != Colour_Sky) {
      Explode_Small();
      return;
    }
    if (ShotY > 0 && Read_Point(ShotX, ShotY) != Colour_Sky) {
      Explode_Small();
      return;
    }
    // With no gravity, or an upward one, a shell at rest never comes down: standing at or above
    // the top row it can meet no stop for ever, so it is dropped without an explosion. So is one
    // whose gravity is too weak to bring it onto the screen within an hour.
    if (ShotY <= 0 && !Falls_From_Rest_Within_An_Hour(Gravity, Step_Units())) return;
    drawn = ShotY > 0;
    if (drawn) Plot_Pixel(ShotX, ShotY, Shell_Colour);
    ShellTime(i) += Flight_Time_Step;
    Wait_Delay(Step_Units());
    if (ShotY > 178) return;
  }
}
}  // namespace

void Fire_Barrage() {
  Integer column = 0, unused_row = 0;
  Prompt_Target({.read_row = false}, column, unused_row);
  const int first = static_cast<int>(Round(column - Floor(BarrageWidth / 2.0)));
  const int spacing = static_cast<int>(Floor(static_cast<double>(BarrageWidth) / BarrageShells));
  Wind = static_cast<Integer>(5 * Wind);  // as during every flight; it does not act on the shells
  // One at a time, left to right: each explosion and its settling are over before the next
  // shell starts, so later shells fall into the craters of earlier ones.
  for (int i = 1; i <= BarrageShells; ++i) Drop_Shell(i, first + spacing * i);
  Land_Shell();
}
