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
// reads keys. The input layer (screen/input.cpp) asks, at each of those reads, through the
// questions of screen/input_hand.h (answered here), whether a computer is at the keys, and if so takes the computer's key, held arrows or mouse
// instead of the person's. The keyboard is still read underneath, so Esc leaves a round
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

// Marks a player's visit to the weapon shop (the shop makes one of these for each player): a
// computer player then shops by its plan, one key at a time at a pace people can follow.
class Computer_At_Shop {
 public:
  explicit Computer_At_Shop(int player);
  ~Computer_At_Shop();
  Computer_At_Shop(const Computer_At_Shop&) = delete;
  Computer_At_Shop& operator=(const Computer_At_Shop&) = delete;
};
