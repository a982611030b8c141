// The shell's flight: gravity, wind and the path formula, drawn one white pixel a step.
#pragma once

#include <functional>

#include "core/state.h"

// P(t) from a start point with the current VelX, VelY, Gravity and Wind (which holds five times
// the wind while a shot flies), stored into 16-bit coordinates (rounded, saturating).
void Path_Point(int x0, int y0, double t, Integer& x, Integer& y);
// True when (x, y) is one of the 60 points of the player's own shield ring (strength above 0).
bool Own_Shield_Hit(int x, int y, int player);

// One animated flight of the current player's shell from a start point, then the impact action
// once with ShotX/ShotY as its centre. A flight that can never meet a stop condition ends as a
// miss, without impact, as soon as that is certain.
void Fly_Shell(int start_x, int start_y, const std::function<void()>& impact);
