// SPDX-License-Identifier: GPL-2.0-or-later
// Computer players.
//
// This folder owns everything a computer player is: its kind (PlayerKind, 0 = a person, 1..
// Computer_Levels = a computer of that level, chosen on the name-entry screen), its turn in the
// round, its visit to the weapon shop, and the waits that end by themselves when nobody but
// computers plays. kinds.h holds who is a computer, planner.h how a computer chooses its shot,
// shopping.h what it buys.
//
// A computer plays through the game's own loops, as a person at the keyboard would: the round
// loop polls the keyboard and reads typed keys, the target prompt reads the mouse, the shop
// reads keys. Each of those loops says whose hand answers its reads (screen/hand.h); the
// computer's hand, installed by the program's entry, takes the loops of a computer player and
// gives its key, held arrows or mouse instead of the person's. It plans a turn when the aiming
// loop begins to wait on it. The keyboard is still read underneath, so Esc leaves a round
// whoever plays it; every other key a person types while a computer plays is dropped.
//
// Every random choice comes from the game's own generator (Rnd), so a headless run repeats.
// While no player is a computer nothing here draws a number or waits, and the only pixels it
// draws are the kind's line on the name-entry screen.
#pragma once

#include <string>

#include "ai/kinds.h"

// The kind's line on the name-entry screen: "PERSON" or "COMPUTER: " and the level's name, with
// "<" and ">" on the sides that Left and Right can still step to.
std::string Player_Kind_Text(int kind);

// The name-entry screen: every player's screen starts at a person (which also forgets every
// computer's turn in progress and every shell it saw fall: a new tournament starts), and Left
// and Right step the kind along person, then the levels weakest to strongest, without wrapping,
// redrawing its line at row y. Other keys change nothing.
void Reset_Player_Kind(int player);
void Step_Player_Kind(int player, const std::string& key, int y);

// Installs the computer players' hand (screen/hand.h) for the loops to ask: the program's
// entry does this once. In the shop a computer then buys by its plan, one key at a time at a
// pace people can follow; in a round it aims, fires and clicks its targets.
void Install_Computer_Hand();
