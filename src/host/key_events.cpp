// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/key_events.h"

#include <algorithm>

void Key_Events::Press(int code, bool must_see) {
  latest_ = code;
  down_[code] = true;
  // Pressed again before the game saw it go up: the table has it down, as it is.
  std::erase(released_, code);
  if (must_see && !told_[code] && std::find(pressed_.begin(), pressed_.end(), code) == pressed_.end())
    pressed_.push_back(code);
}

void Key_Events::Release(int code) {
  latest_ = code | 0x80;
  down_[code] = false;
  std::erase(pressed_, code);  // pressed and let go between two polls: the table stays as it was
  if (told_[code] && std::find(released_.begin(), released_.end(), code) == released_.end()) released_.push_back(code);
}

int Key_Events::Next() {
  // The game reads only the latest event at each poll. A release followed by another key
  // before the poll would leave the released key held in its table for good, so releases it
  // has not seen come first, one a poll, then the presses that must be seen; any other press it
  // missed is simply superseded.
  if (!released_.empty()) {
    const int code = released_.front();
    released_.erase(released_.begin());
    told_[code] = false;
    return code | 0x80;
  }
  std::erase_if(pressed_, [this](int code) { return told_[code] || code == latest_; });
  if (!pressed_.empty()) {
    const int code = pressed_.front();
    pressed_.erase(pressed_.begin());
    told_[code] = true;
    return code;
  }
  if (latest_ >= 0) told_[latest_ & 0x7F] = latest_ < 0x80;
  return latest_;
}
