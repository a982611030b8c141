// SPDX-License-Identifier: GPL-2.0-or-later
// A round: turns in player order until at most one tank is left, aiming with held arrow keys,
// Z and X for the weapon, Space or Enter to fire, Esc to leave.
#pragma once

// Per-round reset of all eight tanks' look, power, angle, weapon and shield, and a new wind.
void Start_Round();
// Runs the round: returns after the winner banner and the score table, or at once after Esc
// (QuitFlag = 1).
void Play_Round();
// Fires the current player's current weapon and, unless the turn is kept, erases the barrel.
void Fire_Shot();
// The winner's name in the status bar; waits for a key.
void Show_Round_Winner();
// Shift+Tab: a pulsing text until Space.
void Show_Hidden_Message();
