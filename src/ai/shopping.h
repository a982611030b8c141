// SPDX-License-Identifier: GPL-2.0-or-later
// What a computer player buys in the weapon shop: a list fitted to its level, its cash and the
// enemies it will meet.
//
// The cash at the tournament's end is its score, and a round pays only 305 more for each place
// higher, so a unit bought must win places worth its price. A computer buys only what it
// expects to need in the next round and does not hold yet: a shield only when an enemy aims
// well enough to reach it, the flash shells only when such an enemy will stand behind a shield
// the cannon does not wear away (the strongest level knows a cardboard one falls to a few
// cannon shells; the weaker ones buy against any). It always keeps a reserve, never spends more
// on one visit than its level allows, and sells nothing back: what it holds it may still use.
#pragma once

#include <vector>

// The weapons a computer player buys on this visit, one entry for each unit, in the order it
// buys them. The list never spends more than the player's cash, and draws from Rnd only for
// the weakest level, which buys on a whim.
std::vector<int> Shopping_List(int player);
