// SPDX-License-Identifier: GPL-2.0-or-later
// Weapon 11, the barrage: the player clicks a column, and eight shells drop one after another
// from the top edge across a 75-pixel band around it, each ending in a small explosion.
#pragma once

// Called by Fire_Weapon for weapon 11; returns when the last shell's explosion has settled.
void Fire_Barrage();
