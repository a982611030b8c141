// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/guest_desk.h"

#include <algorithm>

void Guest_Desk::Clear() {
  typed_.clear();
  events_.clear();
  // The release of a button pressed in an earlier wait may be among what was dropped: left
  // down, it would click at once where the guest clicked last time.
  left_ = false;
  clicked_ = false;
  read_x_ = read_y_ = -1;
}

void Guest_Desk::Take(const Guest_Input& input) {
  switch (input.kind) {
    case Guest_Input::Key_Event:
      if (events_.size() >= Most_Queued) events_.pop_front();
      events_.push_back(input.code);
      break;
    case Guest_Input::Typed:
      if (typed_.size() >= Most_Queued) typed_.pop_front();
      typed_.push_back(input.typed);
      break;
    case Guest_Input::Mouse:
      x_ = std::clamp(input.x, 0, 639);
      y_ = std::clamp(input.y, 0, 199);
      if (input.left && !left_ && !clicked_) {  // a press between two reads is still a click
        clicked_ = true;
        press_x_ = x_;
        press_y_ = y_;
      }
      left_ = input.left;
      break;
  }
}

std::string Guest_Desk::Read_Key() {
  if (typed_.empty()) return "";
  std::string key = std::move(typed_.front());
  typed_.pop_front();
  return key;
}

int Guest_Desk::Poll_Keyboard() {
  if (events_.empty()) return -1;
  const int event = events_.front();
  events_.pop_front();
  return event;
}

int Guest_Desk::Mouse_X() { return read_x_ = clicked_ ? press_x_ : x_; }
int Guest_Desk::Mouse_Y() { return read_y_ = clicked_ ? press_y_ : y_; }

bool Guest_Desk::Mouse_Left() {
  const bool place_read = (read_x_ < 0 || read_x_ == press_x_) && (read_y_ < 0 || read_y_ == press_y_);
  read_x_ = read_y_ = -1;
  if (!clicked_) return left_;
  if (!place_read) return false;  // the game reads where it was first
  clicked_ = false;
  return true;
}
