// SPDX-License-Identifier: GPL-2.0-or-later
// A test's own code as the game's entry on the headless host: waits for a key are answered by
// the script, and a flight or loop that never ends comes back as status 3 instead of a stuck test.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "harness.h"

inline std::function<void()>& Test_Body() {
  static std::function<void()> body;
  return body;
}

inline Game_Run Run_Body(std::function<void()> body, const std::string& script = "") {
  Test_Body() = std::move(body);
  return Run_Game(script, [] { Test_Body()(); });
}
