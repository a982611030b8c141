// SPDX-License-Identifier: GPL-2.0-or-later
// The weapon shop: each player in turn buys and sells weapons, one unit at a time.
#pragma once

// Before the first round and between rounds; returns when every player has finished.
void Weapon_Shop();
