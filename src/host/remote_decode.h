// SPDX-License-Identifier: GPL-2.0-or-later
// What a guest's page sends the game (docs/remote.md, "Page to game"), checked before the game
// believes any of it: each message alone by Decode_Guest_Message, a pure function the fuzzer
// and the tests drive without a network, and a connection's stream of them by Guest_Checker
// (hello first and once, the input rate). A message that fails closes that connection.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/guest_desk.h"

inline constexpr std::size_t Guest_Message_Most = 4096;  // bytes, the page's longest message
inline constexpr std::size_t Key_Bytes = 16, Token_Bytes = 16;

struct Guest_Message {
  enum Kind { Hello, Input } kind = Hello;
  std::array<std::uint8_t, Key_Bytes> key{};  // Hello: the session's key, and the browser's own token
  std::array<std::uint8_t, Token_Bytes> token{};
  Guest_Input input;  // Input: a key event, a typed key or the mouse
};

// One whole binary message. False, with what is wrong with it in `error` (a few words for the
// game's standard error), unless its kind, its exact length and every value are as the page
// sends them.
bool Decode_Guest_Message(const std::uint8_t* bytes, std::size_t size, Guest_Message& message, std::string& error);

// The messages of one connection in order: a text message, a bad one, anything before the
// hello, a second hello or input past the rate (a burst of Input_Rate, then Input_Rate a
// second) is refused with why in `error`.
class Guest_Checker {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr double Input_Rate = 1000;

  bool Check(bool binary, const std::uint8_t* bytes, std::size_t size, Clock::time_point now, Guest_Message& message,
             std::string& error);
  bool Greeted() const { return greeted_; }

 private:
  bool greeted_ = false;
  double tokens_ = Input_Rate;
  Clock::time_point filled_{};
};
