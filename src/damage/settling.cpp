// SPDX-License-Identifier: GPL-2.0-or-later
#include "damage/settling.h"

#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "damage/damage.h"
#include "screen/graphics.h"

namespace {
// A pass is made far faster than the game ever made one, so each pass that moved land is
// shown for a sixteenth of a delay unit: a 30-row fall takes about 50 ms.
constexpr double Dirt_Pass_Delay = 1.0 / 16;

void Set_Pixel(int x, int y, int colour) {
  Integer px = static_cast<Integer>(x), py = static_cast<Integer>(y);
  Plot_Pixel(px, py, colour);
}

bool Tank_Unsupported(int i) {
  for (int j = 0; j <= 9; ++j)
    if (Read_Point(TankX(i) + j, TankY(i) + 10) != Colour_Sky) return false;
  return true;
}

// One pixel down: the tank, its ring and the saved block under it move together.
void Drop_Tank(int i) {
  Put_Block(TankX(i), TankY(i), TankSprite.From(1, TankModel(i), 1), Block_Action::Xor);
  Erase_Shield(i);
  ++TankY(i);
  Draw_Tank(i);
  Draw_Shield(i);
  // The Xor above left colour 0 where the old image was; that is the body box now plus the
  // row just left behind.
  for (int y = TankY(i) - 1; y <= TankY(i) + 9; ++y)
    for (int x = TankX(i); x <= TankX(i) + 9; ++x)
      if (Read_Point(x, y) == Colour_Black) Set_Pixel(x, y, Colour_Sky);
  Get_Block(TankX(i) - 2, TankY(i) - 2, TankX(i) + 11, TankY(i) + 11, TankUnderBuffer.From(1));
  Wait_Delay(0.5);
}
}  // namespace

void Settle_Dirt(double radius, Integer cx, Integer cy) {
  if (DirtFalls == 0) return;
  const int left = static_cast<int>(Round(radius + 1)), right = left;
  int depth = left;
  for (;;) {
    bool moved = false;
    const int x_first = cx - left, x_last = cx + right;
    for (int x = x_first; x <= x_last; ++x) {
      // The column is scanned upwards from the band's bottom as it stands now; a pixel moved
      // into row y is below the scan and is not moved again in this pass.
      const int y_first = cy + depth;
      for (int y = y_first; y >= 0; --y) {
        if (Read_Point(x, y) != Colour_Sky || Read_Point(x, y - 1) != Colour_Land) continue;
        Set_Pixel(x, y, Colour_Land);
        Set_Pixel(x, y - 1, Colour_Sky);
        moved = true;
        // Falling land pushes the band's bottom down, so it keeps falling below the first band.
        if (depth < y) ++depth;
      }
    }
    if (!moved) return;
    Wait_Delay(Dirt_Pass_Delay);
  }
}

void Settle_Tanks() {
  Erase_Barrel();
  int fallen = 0;  // counts over all tanks of this call
  for (int i = 1; i <= NumPlayers; ++i) {
    if (TankModel(i) != -1) {
      while (Tank_Unsupported(i)) {
        Drop_Tank(i);
        ++fallen;
      }
    }
    Settle_Dirt(10.0, static_cast<Integer>(TankX(i) + 4), static_cast<Integer>(TankY(i) + fallen / 2));
  }
}
