// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "harness.h"
#include "sound/sound.h"

namespace {

void Client_Calls() {
  Assign_Defaults();
  Init_SndSrv();
  Set_Volume(0, 100);
  Play_Sound(Sound_Id::Boom_1);
  Play_Sound(Sound_Id::Dud);
  Close_SndSrv();
}

// What the game told the sound server: the trace without the game's file reads.
std::vector<std::string> Sound_Trace(const Game_Run& run) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(run.Read("trace.txt")))
    if (line.rfind("read ", 0) != 0) lines.push_back(line);
  return lines;
}
}  // namespace

TEST(SoundClient, StartUpSendsTheEffectsAndTheVolumesThenEachRoundStopsAndPlays) {
  const Game_Run run = Run_Game(Keys_To_Round + "key Esc\n");
  const std::vector<std::string> expected = {
      "mailbox 0",
      "mailbox 0",
      "spawn sndsrv",
      "file SNDSRV.DAT \"DATA\\\\SOUNDS\\\\BOOM.WAV\\r\\nDATA\\\\SOUNDS\\\\BOOM2.WAV\\r\\nDATA\\\\SOUNDS\\\\BOOM3.WAV\\r\\n"
      "DATA\\\\SOUNDS\\\\BOOM4.WAV\\r\\nDATA\\\\SOUNDS\\\\ASHIELD.WAV\\r\\nDATA\\\\SOUNDS\\\\TELEPORT.WAV\\r\\n"
      "DATA\\\\SOUNDS\\\\TICK.WAV\\r\\nDATA\\\\SOUNDS\\\\FAILB.WAV\\r\\n\"",
      "mailbox 3",
      "mailbox 3",
      "file SNDSRV.DAT \" 50 \\r\\n 75 \\r\\n 50 \\r\\n\"",
      "mailbox 4",
      "mailbox 4",
      "file SNDSRV.DAT \"DATA\\\\MUSIC\\\\MUS1.MOD\\r\\n 1 \\r\\n 1 \\r\\n 1 \\r\\n 0 \\r\\n\"",
      "mailbox 1",
      "mailbox 1",
      // The first round ends the title music before it starts its own.
      "file SNDSRV.DAT \" 1 \\r\\n\"",
      "mailbox 2",
      "mailbox 2",
      "file SNDSRV.DAT \"DATA\\\\MUSIC\\\\MUS2.MOD\\r\\n 1 \\r\\n 1 \\r\\n 1 \\r\\n 0 \\r\\n\"",
      "mailbox 1",
      "mailbox 1",
  };
  EXPECT_EQ(Sound_Trace(run), expected);
}

TEST(SoundClient, VolumesEffectsAndClosingCodes) {
  const Game_Run run = Run_Game("", Client_Calls);
  const std::vector<std::string> lines = Lines(run.Read("trace.txt"));
  const std::vector<std::string> tail(lines.begin() + 3, lines.end());
  const std::vector<std::string> expected = {
      "file SNDSRV.DAT \" 0 \\r\\n 100 \\r\\n 0 \\r\\n\"", "mailbox 4", "mailbox 4", "mailbox 56", "mailbox 56",
      "mailbox 63", "mailbox 63", "mailbox 55"};
  EXPECT_EQ(tail, expected);
}

TEST(SoundClient, ACommandFileThatCannotBeWrittenCostsTheSoundNotTheGame) {
  const Game_Run run = Run_Game(Keys_To_Round + "state s.txt\nkey Esc\n", nullptr, [](const std::string& dir) {
    std::filesystem::create_directory(dir + "/SNDSRV.DAT");  // in the way of the command file
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(State_Value(run.Read("s.txt"), "GameNumber"), "1");  // the round was reached
  // After the failed write nothing more is sent: no code 3 and no later command.
  EXPECT_EQ(Sound_Trace(run), (std::vector<std::string>{"mailbox 0", "mailbox 0", "spawn sndsrv"}));
}
