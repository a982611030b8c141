// SPDX-License-Identifier: GPL-2.0-or-later
// One guest's input as the host's Host_Guest_* calls read it, whichever host feeds it (the SDL
// host from the network, the headless runner from its script).
#pragma once

#include <deque>
#include <string>

// One thing a guest did, in the terms of the host's own input: a key event as a PC set-1 code
// (press 1..127, release 129..255), a typed key as Host_Read_Key gives it ("a", "\r", "\0H"),
// or the mouse (x in half pixels 0..639, y 0..199, the left button).
struct Guest_Input {
  enum Kind { Key_Event, Typed, Mouse } kind = Typed;
  int code = 0;
  std::string typed;
  int x = 0, y = 0;
  bool left = false;
};

class Guest_Desk {
 public:
  // Nothing sent before counts, the button held included: the game begins to wait on this guest.
  void Clear();
  void Take(const Guest_Input& input);
  // As Host_Guest_Read_Key, Host_Guest_Poll_Keyboard, Host_Guest_Mouse_*.
  std::string Read_Key();
  int Poll_Keyboard();
  // The game reads the place, then the button, and more input may come between the reads: a
  // press is where it happened, and is held back until the game has read that place.
  int Mouse_X();
  int Mouse_Y();
  bool Mouse_Left();
  // Where the mouse is now, as the guest moved it.
  int Place_X() const { return x_; }
  int Place_Y() const { return y_; }

 private:
  // A guest cannot make the game hold more than a few seconds of input: past this the oldest
  // goes.
  static constexpr std::size_t Most_Queued = 256;
  std::deque<std::string> typed_;
  std::deque<int> events_;
  int x_ = 320, y_ = 100;
  bool left_ = false, clicked_ = false;
  int press_x_ = 0, press_y_ = 0;  // of the click not yet taken
  // What the game has read of the place since it last read the button.
  int read_x_ = -1, read_y_ = -1;
};
