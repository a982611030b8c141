// SPDX-License-Identifier: GPL-2.0-or-later
// The aiming display: the barrel of the tank whose turn it is and the status bar across the
// bottom 21 rows (angle, power, wind, weapon, units left) with the player's label at the top
// left of the battlefield. Values are replaced by filling their area in the bar's face colour
// and drawing the new text.
#pragma once

#include "battlefield/player_label.h"  // the label belongs to the aiming display

// The whole bar for CurrentPlayer and CurrentWeapon, and the player label.
void Draw_Status_Bar();
// Saves the 14 x 14 area under the current player's tank, draws its barrel and the angle value.
void Draw_Aim();
// Puts that area back at the given player's tank (removing the barrel) and clears the angle.
void Erase_Aim(int player);
void Draw_Power();
void Erase_Power();

// The weapon name, "LEFT:" and the units (or "UNLIMITED"), in a colour (27 erases them).
void Draw_Weapon_Fields(int colour);
