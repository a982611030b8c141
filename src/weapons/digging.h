// SPDX-License-Identifier: GPL-2.0-or-later
// Weapons 18 and 19, the diggers: the player clicks solid land and a round hole of radius 10 or
// 20 is cleared there point by point; dirt and tanks above fall in. No explosion, no sound, no
// damage.
#pragma once

#include "core/state.h"

// Called by Fire_Weapon for weapons 18 and 19 (size 1 or 2), after it has turned a barrel that
// points straight up a little to the left. The click must be the top-left corner of a 10 x 10
// block of land; Esc gives the dig up (the unit is spent all the same).
void Select_Dig_Site(int size);
// Clears the hole of radius 10 * size centred on (x, y), ring by ring, then settles.
void Dig_Hole(Integer x, Integer y, int size);
