// SPDX-License-Identifier: GPL-2.0-or-later
#include "battlefield/status_bar.h"

#include <cmath>
#include <string>

#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "core/state.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "weapons/preview.h"

namespace {
// Drops the blank Number_Text puts before zero or more, so 45 starts exactly at its column.
std::string Value_Text(long long v) { return Trimmed(Number_Text(v)); }
}  // namespace

// To erase, call this before CurrentWeapon or its count changes: only the same text drawn again
// covers the old pixels.
void Draw_Weapon_Fields(int colour) {
  Draw_Text(CurrentWeapon == 0 ? std::string("STANDARD CANNON") : WeaponName(CurrentWeapon), 140, 189, colour);
  Draw_Text("LEFT:", 256, 182, colour);
  if (CurrentWeapon > 0)
    Draw_Text(Number_Text(Inventory(CurrentPlayer, CurrentWeapon)), 250, 189, colour);
  else
    Draw_Text("UNLIMITED", 256, 189, colour);
}

void Draw_Status_Bar() {
  Draw_Panel(0, 179, 319, 199);
  Draw_Text("ANGLE:", 4, 182, Colour_Text);
  Draw_Text(Value_Text(TankAngle(CurrentPlayer)), 4, 189, Colour_Text);
  Draw_Text("POWER:", 50, 182, Colour_Text);
  Draw_Text(Value_Text(TankPower(CurrentPlayer)), 50, 189, Colour_Text);
  Draw_Text("WIND:", 100, 182, Colour_Text);
  Draw_Text(Value_Text(Wind), 100, 189, Colour_Text);
  Draw_Player_Label(Colour_Text);
  Draw_Text("WEAPON:", 140, 182, Colour_Text);
  Draw_Weapon_Fields(Colour_Text);
}

void Draw_Aim() {
  const int p = CurrentPlayer;
  // Saved before the barrel is drawn, so Erase_Aim can restore the tank without it. The margins
  // just hold a 5-pixel barrel: from a pivot at TankX + 6, TankY + 3 it reaches TankX + 11 or
  // TankY - 2.
  Get_Block(TankX(p) - 2, TankY(p) - 2, TankX(p) + 11, TankY(p) + 11, TankUnderBuffer.From(1));
  int px, py;
  Barrel_Pivot(p, px, py);
  const double r = TankAngle(p) * Degrees_To_Radians;
  // Rows grow downwards, so the sine is subtracted: 90 degrees ends at (px, py - 5).
  Draw_Line(px, py, static_cast<int>(Round(px + std::cos(r) * 5.0)), static_cast<int>(Round(py - std::sin(r) * 5.0)),
            Colour_Barrel);
  Draw_Text(Value_Text(TankAngle(p)), 4, 189, Colour_Text);
  if (PreviewActive == 1) Show_Preview_Mark();
}

void Erase_Aim(int player) {
  // The buffer holds the last saved block, so the player must be the one Draw_Aim drew, with the
  // tank still in place.
  Put_Block(TankX(player) - 2, TankY(player) - 2, TankUnderBuffer.From(1), Block_Action::Copy);
  Fill_Box(4, 189, 28, 195, Colour_Panel_Face);
  if (PreviewActive == 1) Erase_Preview_Mark();
}

void Draw_Power() {
  Draw_Text(Value_Text(TankPower(CurrentPlayer)), 50, 189, Colour_Text);
  if (PreviewActive == 1) Show_Preview_Mark();
}

void Erase_Power() {
  // Covers the value only; the "POWER:" label above, at row 182, stays.
  Fill_Box(50, 189, 74, 198, Colour_Panel_Face);
  if (PreviewActive == 1) Erase_Preview_Mark();
}
