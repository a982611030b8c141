// SPDX-License-Identifier: GPL-2.0-or-later
// What a computer player buys in the weapon shop: a list fitted to its level and its cash.
#pragma once

#include <vector>

// The weapons a computer player buys on this visit, one entry for each unit, in the order it
// buys them. The list never spends more than the player's cash, and draws from Rnd only for
// the weakest level, which buys on a whim.
std::vector<int> Shopping_List(int player);
