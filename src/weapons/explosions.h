// SPDX-License-Identifier: GPL-2.0-or-later
// The explosion family: rings that grow and clear around a centre, carving a crater (or adding
// a ball of dirt), then damage and settling. Each runs to completion before it returns.
#pragma once

#include "core/state.h"

void Explode();                               // standard shell, centre ShotX/ShotY
void Explode_Small();                         // each barrage shell
void Dirt_Burst(double factor);               // adds a ball of land, no damage
void Flash_Burst(double factor);              // flashes the palette, blast damage
void Explode_Blast();                         // the time bomb; its centre is not clamped
void Explode_Self(Integer& cx, Integer& cy);  // centred on the firing tank
