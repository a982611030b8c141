// SPDX-License-Identifier: GPL-2.0-or-later
// The pace of the computers' hands, watched where the hand meets the loop: the time between a
// computer's keys in one visit to the shop, and each turn from the look (the hand takes the
// aiming loop) to the shot (the Space it gives), by level. The clock is the caller's: the
// headless runner's virtual seconds, or the wall in the window. Shared by computer_bench and
// pace_bench, so both count the same things.
#pragma once

#include <string>

#include "screen/hand.h"

namespace pace {

// Seconds on the caller's clock.
void Use_Clock(double (*seconds)());
void Clear();

// The computer's hand has just been asked to take `player` at `place` and took it (call it
// before the hand's own take, so its planning counts in the turn).
void Taken(Hand_Place place, int player);
// The computer's hand gave `key` to the loop it holds.
void Key(const std::string& key);

// The computers' own hand with the watch on it: it takes what the computer takes, and every read
// goes on to the computer's hand.
const Player_Hand& Watching_Computer_Hand();

// Prints the figures, `unit` seconds being one unit of the clock shown beside the seconds (0
// for the seconds alone).
void Print(const char* heading, double unit);

}  // namespace pace
