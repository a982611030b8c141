// SPDX-License-Identifier: GPL-2.0-or-later
// Paying the round's places and showing the players ranked by cash; the tournament's winner.
#pragma once

// Pays every place of the round, sorts the rows by cash and shows them; waits for a key.
void Show_Score_Table();
// The player at the top of the last score table; waits for a key.
void Show_Tournament_Winner();
