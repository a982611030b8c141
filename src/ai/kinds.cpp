// SPDX-License-Identifier: GPL-2.0-or-later
#include "ai/kinds.h"

#include <algorithm>

#include "core/state.h"
#include "screen/input.h"

namespace {
constexpr int Demo_Wait_Units = 80;  // about two seconds
}  // namespace

bool Is_Computer(int player) { return player >= 1 && player <= 8 && PlayerKind(player) > 0; }

bool All_Computers() {
  // Without this, zero players would skip the loop and count as all computers.
  if (NumPlayers < 1) return false;
  // Is_Computer is false above 8, so an uncapped larger NumPlayers would always give false.
  for (int p = 1; p <= std::min<int>(NumPlayers, 8); ++p)
    if (!Is_Computer(p)) return false;
  return true;
}

void Wait_Key_Or_Demo() {
  if (!All_Computers()) {
    Wait_Key();
    return;
  }
  for (int unit = 0; unit < Demo_Wait_Units; ++unit) {
    // Polling comes before each delay, so a key already waiting ends the wait immediately.
    if (!Read_Key().empty()) return;
    Wait_Delay(1);
  }
}
