// SPDX-License-Identifier: GPL-2.0-or-later
// The weapons aimed with the mouse: the target prompt they share with the barrage and the
// diggers, the teleports of the firing tank and of an enemy with their sparkle, and the time
// bomb. Fire_Weapon calls the weapons by index; each runs to its end before it returns.
#pragma once

#include <functional>

#include "core/state.h"

// What a caller asks of the target prompt. The rectangle is in mouse units (x in half pixels
// 0..639, y in pixels); the click's column is Round(mouse x / 2), its row the mouse y.
struct Target_Prompt {
  int x_min = 0, y_min = 0, x_max = 639, y_max = 178;
  bool confine_each_try = false;  // the rectangle is set again before every try, not once
  bool read_row = true;           // false: only the column is wanted, the row is not read
  bool esc_gives_up = false;      // the dig's way out, for a player with no land in reach
  // The rule a click must meet; a rejected click brings the cursor back for another. Empty:
  // every click is taken.
  std::function<bool(int x, int y)> accept = nullptr;
};

// "SELECT YOUR TARGET" on an empty status bar panel, then the cursor confined above the bar
// until a click is accepted. The point goes into x and y (y is left alone when the row is not
// read). There is no cancel, except Esc where the caller allows it: false then, and nothing
// is picked.
bool Prompt_Target(const Target_Prompt& prompt, Integer& x, Integer& y);

// The tank flickers and blackens pixel by pixel: 300 random looks into its body box.
void Sparkle_Tank(int i);

// True when the 10 x 10 pixels from (x, y) to (x + 9, y + 9) are all of the colour.
bool Solid_Block(int x, int y, int colour);
// A block of all sky: room for a tank.
bool Free_Place(int x, int y);
// A random free place with 15 <= x <= 305 and 15 <= y <= 155, so a tank put there is clear of
// the edges and the status bar. False, with x and y untouched, when the screen has none.
bool Random_Free_Place(Integer& x, Integer& y);
// The first living tank other than the current player's whose hit box holds (x, y), or 0.
int Enemy_Tank_At(int x, int y);

// Weapon 12: tank i (the firer) vanishes, reappears at a random free place and falls. With no
// free place on the screen it reappears where it was.
void Teleport_Random(int i);
// Weapon 13: the player clicks a free place; tank i (the firer) moves there and falls.
void Teleport_To_Target(int i);
// Weapon 17: the player clicks another living tank, which is moved to a random free place (or
// stays where it is when there is none) and falls.
void Teleport_Enemy();
// Weapon 16: the player clicks a column; a bomb falls there, ticks 3..9 times 1.5 seconds
// apart, then blasts (5 chances in 7) or is a dud that leaves no trace.
void Drop_Time_Bomb();
