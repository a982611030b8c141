// SPDX-License-Identifier: GPL-2.0-or-later
// The weapons by the index the game knows them by. Their names and prices come from the weapon
// list (DATA\TXT\WEAPONS.TXT); what each does is fixed by its index, so the numbers are the
// game's own and never change.
#pragma once

namespace Weapon {
enum Index : int {
  Cannon = 0,        // unlimited, and the only weapon without units
  First_Shield = 1,  // four shields, each stronger than the one before
  Last_Shield = 4,
  First_Dirt_Shell = 5,  // three shells that add dirt where they land, each more
  Last_Dirt_Shell = 7,
  Flash_Shell = 8,
  Supernova_Shell = 9,
  Self_Blast = 10,  // a blast centred on the firing tank
  Barrage = 11,
  Random_Teleport = 12,  // the firing tank, to a random free place
  Guided_Teleport = 13,  // the firing tank, to the place clicked
  Preview = 14,          // the trajectory preview: the player keeps the turn
  Beam = 15,
  Time_Bomb = 16,
  Enemy_Teleport = 17,
  Small_Digger = 18,
  Large_Digger = 19,
  Last_Known = 19,  // indices past it are listed and sold but do nothing
};
}  // namespace Weapon

// The blast of a flash shell, in explosion sizes: 2 for the flash shell, 3 for the supernova.
inline double Flash_Blast_Size(int weapon) { return weapon - 6.0; }
