// SPDX-License-Identifier: GPL-2.0-or-later
// This PC's key events as a keyboard poll hands them to the game, whichever host feeds them (the
// window from SDL's keys and the pads, the headless runner from its script).
#pragma once

#include <array>
#include <vector>

class Key_Events {
 public:
  // A key goes down (again, for an auto-repeat) or up, by its set-1 make code 0..127. A press
  // the game must see though another event comes before its poll (a pad's stick held aslant
  // presses two arrows at once) waits its turn, one a poll; a keyboard's key is superseded.
  void Press(int code, bool must_see = false);
  void Release(int code);
  // The event the next poll hands the game (Host_Poll_Keyboard): a release it has not seen,
  // else the latest event; -1 when no key was ever pressed. Records what the game's table holds.
  int Next();
  bool Down(int code) const { return down_[code]; }

 private:
  int latest_ = -1;
  // Which keys are down, and which the game's held-key table has down by the codes the polls
  // handed it. A key released while the table still has it down waits in `released_` (oldest
  // first) and is handed before the latest event: no release is lost.
  std::array<bool, 128> down_{};
  std::array<bool, 128> told_{};
  std::vector<int> released_;
  std::vector<int> pressed_;  // presses that must be seen and are not yet, oldest first
};
