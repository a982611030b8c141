// SPDX-License-Identifier: GPL-2.0-or-later
// The text lists under DATA\TXT, read once at start-up: the shooters' taunts, the destroyed
// players' last words, the random names, and the weapon list with its prices.
#pragma once

inline constexpr const char* Taunt_File = "DATA\\TXT\\TAUNTS.TXT";
inline constexpr const char* Death_Taunt_File = "DATA\\TXT\\DTAUNTS.TXT";
inline constexpr const char* Name_File = "DATA\\TXT\\NAMES.TXT";
inline constexpr const char* Weapon_File = "DATA\\TXT\\WEAPONS.TXT";

// TauntText/TauntCount, then DeathTaunt/DeathTauntCount.
void Load_Taunts();
// NameList/NameCount.
void Load_Names();
// WeaponName, WeaponPrice and WeaponCount.
void Load_WeaponInfo();
