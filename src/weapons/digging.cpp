// SPDX-License-Identifier: GPL-2.0-or-later
#include "weapons/digging.h"

#include <cmath>

#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "damage/settling.h"
#include "damage/targeting.h"
#include "screen/graphics.h"

namespace {
// The click must be the top-left corner of a 10 x 10 block of solid land.
bool Land_Block(int x, int y) { return Solid_Block(x, y, Colour_Land); }
}  // namespace

void Select_Dig_Site(int size) {
  Erase_Aim(CurrentPlayer);
  Integer x = 0, y = 0;
  // Esc is the way out for a player with no such block in reach; the unit is spent already.
  if (!Prompt_Target({.x_min = 10, .y_min = 10, .x_max = 600, .y_max = 158, .esc_gives_up = true, .accept = Land_Block},
                     x, y))
    return;
  Dig_Hole(x, y, size);
}

void Dig_Hole(Integer x, Integer y, int size) {
  Plot_Pixel(x, y, Colour_Sky);
  const int radius = 10 * size;
  // A true circle in screen pixels, grown ring by ring a point at a time; points off the screen
  // are plotted onto its edge.
  for (int r = 1; r <= radius; ++r) {
    for (int a = 1; a <= 360; ++a) {
      const double angle = a * Degrees_To_Radians;
      Integer px = To_Integer(x + r * std::cos(angle));
      Integer py = To_Integer(y - r * std::sin(angle));
      Plot_Pixel(px, py, Colour_Sky);
      Wait_Delay(1.0 / 64);
    }
  }
  // The hole took the pixels of any tank standing in it: the tanks are drawn before and after
  // the dirt and the tanks above fall in.
  Draw_Tanks();
  Settle_Dirt(radius, x, y);
  Draw_Tanks();
  Settle_Tanks();
  Draw_Tanks();
}
