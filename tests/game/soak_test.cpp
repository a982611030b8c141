// SPDX-License-Identifier: GPL-2.0-or-later
// Random players: long runs of random keys, holds, mouse moves and clicks through the whole
// program. Whatever they press, the game must neither crash, nor hang, nor end on an error.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "harness.h"

namespace {
std::string Random_Script(std::uint32_t seed, int commands) {
  static const char* keys[] = {"Enter", "Enter", "Space", "Space", "Up", "Down", "Left", "Right", "Esc", "x", "z",
                               "a", "7", "Backspace", "ShiftTab", "Tab", "F1", "-", "."};
  std::uint32_t x = seed * 2654435761u + 1;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  std::string script;
  for (int i = 0; i < commands; ++i) {
    const std::uint32_t r = next() % 100;
    // No holds: outside a round nothing polls the held keys, so a hold would stall the script
    // itself (the runner reports that as a hang, rightly).
    if (r < 80) {
      script += std::string("key ") + keys[next() % (sizeof keys / sizeof *keys)] + "\n";
    } else if (r < 88) {
      script += "mouse " + std::to_string(next() % 640) + " " + std::to_string(next() % 200) + "\n";
    } else if (r < 96) {
      script += "click\n";
    } else {
      script += "idle " + std::to_string(next() % 20) + "\n";
    }
  }
  return script;
}
}  // namespace

TEST(Soak, RandomPlayersNeverCrashOrHangTheGame) {
  // Half the players wander the menus from the start; the other half start in a round, where
  // random keys fire, aim and switch weapons until the script runs out.
  int shots = 0;
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    const std::string start = seed % 2 ? "" : Keys_To_Round;
    const Game_Run run = Run_Game(start + Random_Script(seed, 1500), nullptr, nullptr, seed);
    EXPECT_EQ(run.status, 0) << "seed " << seed;
    for (const std::string& line : Lines(run.Read("trace.txt")))
      shots += line.rfind("mailbox 5", 0) == 0 && line != "mailbox 55";
  }
  EXPECT_GT(shots, 20);  // the rounds were really played
}
