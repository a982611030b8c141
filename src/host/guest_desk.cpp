// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/guest_desk.h"

#include <algorithm>

void Guest_Desk::Clear() {
  typed_.clear();
  events_.clear();
  clicked_ = false;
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
      if (input.left && !left_) clicked_ = true;  // a press between two reads is still a click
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

bool Guest_Desk::Mouse_Left() {
  const bool down = left_ || clicked_;
  clicked_ = false;
  return down;
}
