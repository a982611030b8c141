// SPDX-License-Identifier: GPL-2.0-or-later
// Computer players.
//
// This folder owns everything a computer player is: its kind (PlayerKind, 0 = a person, 1..
// Computer_Levels = a computer of that level, chosen on the name-entry screen: seats/seats.h),
// its turn in the round, its visit to the weapon shop, and the waits that end by themselves
// when nobody but computers plays. kinds.h holds who is a computer, planner.h how a computer chooses its shot,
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
// While no player is a computer nothing here draws a number, waits or draws.
#pragma once

#include <string>

#include "ai/kinds.h"
#include "screen/hand.h"

// The computer players' hand (screen/hand.h), for the program's entry to install: it takes the
// shop, the aiming loop and the target prompt of every player whose kind is a computer level
// (it never types a name). In the shop a computer then buys by its plan, one key at a time at a
// pace people can follow; in a round it aims, fires and clicks its targets.
const Player_Hand& Computer_Hand();
// Forgets every computer's turn in progress and every shell it saw fall: a new tournament.
void Forget_Computer_Turns();
