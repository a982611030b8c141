// SPDX-License-Identifier: GPL-2.0-or-later
// Firing: one unit of the weapon taken, the label cleared, the barrel tip found, and the
// behaviour of the weapon's index run to its end.
#pragma once

// Called only by Fire_Shot, after it has remembered the weapon as the player's ChosenWeapon.
void Fire_Weapon();
