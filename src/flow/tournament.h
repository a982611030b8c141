// SPDX-License-Identifier: GPL-2.0-or-later
// A tournament: NumGames rounds played by NumPlayers players who keep their cash from round to
// round; the player with the most cash at the end wins.
#pragma once

// Runs a tournament from the first round to the winner screen; returns at once when a round
// is left with Esc. Called by the main program.
void Play_Tournament();
