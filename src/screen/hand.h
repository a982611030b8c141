// SPDX-License-Identifier: GPL-2.0-or-later
// Whose hand answers the game's reads of the keyboard and the mouse.
//
// The loops that wait on one player (the name entry, the weapon shop, the aiming loop and the
// target prompt) say so with a Hand_Scope. While it lasts, a hand that plays that player there
// answers the loop's reads instead of this PC's keyboard and mouse: a computer player, say. The
// hands are installed by the program's entry (Install_Hand); the input layer only asks them, so
// it depends on nothing above it. With no hand installed, or none that takes the player, every
// read is the keyboard's and the mouse's as always.
#pragma once

#include <string>

#include "host/host.h"

// The loops that wait on one player's hand.
enum class Hand_Place { Name_Entry, Shop, Aiming, Target };

// A hand other than this PC's keyboard and mouse. Every entry but `take` is called only while
// the hand holds a scope it took.
struct Player_Hand {
  // A loop begins to wait on `player` at `place`: true when this hand plays that player there.
  // Whatever the hand prepares for the loop, it prepares here (a computer plans its turn).
  bool (*take)(Hand_Place place, int player);
  // The loop is done with the hand.
  void (*release)(Hand_Place place);
  // The typed key the hand gives for one read; `keyboard_key` is what the keyboard gave, which
  // the hand may pass on (Esc leaves a round whoever plays it).
  std::string (*read_key)(const std::string& keyboard_key);
  // The aiming loop's poll: the hand sets the arrows it holds in KeyDown.
  void (*hold_keys)();
  // The target prompt: a try begins (the cursor shows) or ends; the confinement it sets.
  void (*mouse_shown)(bool visible);
  void (*mouse_limit)(const Mouse_Limit& limit);
  int (*mouse_x)();
  int (*mouse_y)();
  // One read of the button; the hand paces itself here.
  int (*mouse_left)();
};

// Adds a hand the loops ask, after those already installed (installing one twice changes
// nothing). The hand lives as long as the program.
void Install_Hand(const Player_Hand& hand);

// A loop's wait on one player. The first installed hand that takes the player answers the
// loop's reads until the scope ends (or Release is called); scopes nest, the inner one
// answering while it lasts.
class Hand_Scope {
 public:
  Hand_Scope(Hand_Place place, int player);
  ~Hand_Scope();
  Hand_Scope(const Hand_Scope&) = delete;
  Hand_Scope& operator=(const Hand_Scope&) = delete;
  // Ends the scope early: the reads after it are no longer this player's at this place.
  void Release();

 private:
  Hand_Place place_;
  const Player_Hand* hand_ = nullptr;
  const Player_Hand* outer_ = nullptr;
  bool open_ = true;
};
