// SPDX-License-Identifier: GPL-2.0-or-later
// Who plays each tank: a person, or a computer of one of the levels (PlayerKind, chosen on the
// name-entry screen), and the waits that end by themselves when nobody but computers plays.
// A leaf of the computer players: the damage, round and score screens ask it, and it asks
// nothing of them.
#pragma once

inline constexpr int Computer_Levels = 4;

// True for a player 1..8 whose kind is a computer level.
bool Is_Computer(int player);
// True when players 1..NumPlayers are all computers: the game plays on as a demonstration.
bool All_Computers();

// The wait for a key after a taunt, the round's winner, the score table and the tournament's
// winner: Wait_Key, except that with only computers playing it also ends by itself after
// about two seconds. A key still ends it at once.
void Wait_Key_Or_Demo();
