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
  // Nothing sent before counts: the game begins to wait on this guest.
  void Clear();
  void Take(const Guest_Input& input);
  // As Host_Guest_Read_Key, Host_Guest_Poll_Keyboard, Host_Guest_Mouse_*.
  std::string Read_Key();
  int Poll_Keyboard();
  int Mouse_X() const { return x_; }
  int Mouse_Y() const { return y_; }
  bool Mouse_Left();

 private:
  // A guest cannot make the game hold more than a few seconds of input: past this the oldest
  // goes.
  static constexpr std::size_t Most_Queued = 256;
  std::deque<std::string> typed_;
  std::deque<int> events_;
  int x_ = 320, y_ = 100;
  bool left_ = false, clicked_ = false;
};
