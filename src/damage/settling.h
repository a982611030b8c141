// SPDX-License-Identifier: GPL-2.0-or-later
// Settling: loose land falls straight down, unsupported tanks fall a pixel at a time.
#pragma once

#include "core/state.h"

// Land in the band of columns around cx falls until it rests (nothing when DirtFalls = 0).
void Settle_Dirt(double radius, Integer cx, Integer cy);
// Unsupported tanks fall, then the dirt around every tank settles.
void Settle_Tanks();
