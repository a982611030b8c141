// SPDX-License-Identifier: GPL-2.0-or-later
#include "damage/damage.h"

#include <string>

#include "ai/kinds.h"
#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/input.h"
#include "weapons/weapon_index.h"

namespace {
constexpr int Ring_Points = 60;

// One point off a shield: the ring goes, and comes back in its new colour while any strength
// is left; below 0 the shield is gone.
void Wear_Shield(int i) {
  Erase_Shield(i);
  --ShieldStrength(i);
  if (ShieldStrength(i) < 0) {
    ShieldStrength(i) = 0;
    ShieldKind(i) = 0;
  } else {
    Draw_Shield(i);
  }
}

// The status bar line: the shooter gloats, or the victim has the last word. The kind is drawn
// first, even when the victim is the shooter and the kind is fixed.
std::string Taunt_Line(int i) {
  int kind = Random_Int(1, 2);
  if (i == CurrentPlayer) kind = 2;
  if (kind == 1) return PlayerName(CurrentPlayer) + ": " + TauntText(Random_Int(1, TauntCount));
  return PlayerName(i) + ": " + DeathTaunt(Random_Int(1, DeathTauntCount));
}
}  // namespace

bool In_Hit_Box(int i, int x, int y) {
  return x >= TankX(i) - 1 && x <= TankX(i) + 10 && y >= TankY(i) - 1 && y <= TankY(i) + 10;
}

void Apply_Hit_Damage() {
  for (int i = 1; i <= NumPlayers; ++i) {
    if (TankModel(i) == -1) continue;
    if (In_Hit_Box(i, ShotX, ShotY)) Destroy_Tank(i);
    if (ShieldKind(i) <= 0) continue;
    // Two angles can round to the same pixel, so one impact may cost two points.
    for (int k = 0; k < Ring_Points; ++k) {
      int x, y;
      Shield_Ring_Point(i, k, x, y);
      if (x == ShotX && y == ShotY) Wear_Shield(i);
    }
  }
}

void Apply_Blast_Damage(double radius) {
  const auto k = static_cast<Integer>(Floor(radius));
  for (int i = 1; i <= NumPlayers; ++i) {
    // The flash shell's blast wears every living shield, however far away.
    if (TankModel(i) != -1 && ShieldKind(i) != 0 && CurrentWeapon == Weapon::Flash_Shell) Wear_Shield(i);
    if (In_Hit_Box(i, ShotX, ShotY)) {
      Destroy_Tank(i);
    } else if (Test_Overlap(TankX(i), TankY(i), 9, static_cast<Integer>(ShotX - k + 1),
                            static_cast<Integer>(ShotY - k + 1), static_cast<Integer>(2 * k + 2)) == 1) {
      Destroy_Tank(i);
    }
  }
}

Integer Test_Overlap(Integer x1, Integer y1, Integer s1, Integer x2, Integer y2, Integer s2) {
  const int corners[4][2] = {{x1, y1}, {x1 + s1, y1}, {x1, y1 + s1}, {x1 + s1, y1 + s1}};
  for (const auto& c : corners)
    if (x2 < c[0] && c[0] < x2 + s2 && y2 < c[1] && c[1] < y2 + s2) return 1;
  return 0;
}

void Destroy_Tank(int i) {
  if (TankModel(i) == -1) return;
  Erase_Tank(i);
  Erase_Shield(i);
  TankModel(i) = -1;
  // TanksAlive counts the living tanks, so it is 1..8 here; the check only keeps a broken count
  // from writing outside the places.
  if (TanksAlive >= 1 && TanksAlive <= 8) RoundRanking(TanksAlive) = PlayerName(i);
  --TanksAlive;
  if (TanksAlive == 1)
    for (int p = 1; p <= NumPlayers; ++p)
      if (TankModel(p) != -1) WinnerName = PlayerName(p);

  Draw_Panel(0, 179, 319, 199);
  Draw_Text_Centred(Taunt_Line(i), 186, Colour_Text);
  Wait_Key_Or_Demo();
}

void Erase_Shield(int i) {
  if (ShieldStrength(i) == 0) return;
  const int ring_colour = 2 * ShieldStrength(i) + 15;
  for (int k = 0; k < Ring_Points; ++k) {
    int x, y;
    Shield_Ring_Point(i, k, x, y);
    if (Read_Point(x, y) != ring_colour) continue;
    Integer px = static_cast<Integer>(x), py = static_cast<Integer>(y);
    Plot_Pixel(px, py, Colour_Sky);
  }
}

void Erase_Tank(int i) {
  for (int y = TankY(i); y <= TankY(i) + 9; ++y) {
    for (int x = TankX(i); x <= TankX(i) + 9; ++x) {
      const int c = Read_Point(x, y);
      // Off the screen (-1) there is nothing to erase; plotting would land on the clamped edge.
      if (c == -1 || c == Colour_Sky || c == Colour_Land) continue;
      Integer px = static_cast<Integer>(x), py = static_cast<Integer>(y);
      Plot_Pixel(px, py, Colour_Sky);
    }
  }
}
