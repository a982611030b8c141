// SPDX-License-Identifier: GPL-2.0-or-later
// Who plays each seat: a person at this PC, a guest playing from a web browser while the game
// hosts (docs/remote.md), or a computer of one of the levels. The name-entry screen chooses it
// (PlayerKind and PlayerGuest), and the hands installed here answer the loops' reads for the
// guests and the computers (screen/hand.h).
//
// Without guests this is the choice as it always was: PERSON, then the computer levels.
#pragma once

#include <string>

// Installs the hands the loops ask: the guests' first, then the computer players'. The
// program's entry does this once.
void Install_Seat_Hands();

// The seat's line on the name-entry screen: "PERSON", "GUEST 2", or "COMPUTER: " and the
// level's name, with "<" and ">" on the sides that Left and Right can still step to.
std::string Seat_Text(int player);
// The name-entry screen: every player's seat starts at a person (a guest who held it is told it
// watches, and every computer's turn in progress and every shell it saw fall is forgotten: a
// new tournament starts), and Left and Right step it along PERSON, each connected guest who
// holds no earlier player's seat in the order they came, then the levels weakest to strongest,
// without wrapping, redrawing its line at row y. Other keys change nothing.
void Reset_Seat(int player);
void Step_Seat(int player, const std::string& key, int y);
// The player's name is taken: a guest who holds the seat is told it.
void Seat_Named(int player);
// True when players 1..NumPlayers are all computers of their own, none standing in for a guest:
// nobody at this PC or in a browser plays, so the game may be watched faster than its pace.
bool Only_Computers_Seated();
