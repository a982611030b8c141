// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/ending.h"
#include "core/numeric.h"
#include "flow/program.h"
#include "core/state.h"
#include "harness.h"
#include "host/headless_script.h"
#include "screen/input.h"

namespace {
void Wait_Forever() {
  Assign_Defaults();
  for (;;) Wait_Delay(1);
}
// The clock read is the loop's only call, so this covers a hang that contains neither a wait nor a
// key read.
void Read_Clock_Forever() {
  for (;;) Read_Clock();
}
// Never returns by itself; a run with this body ends only when the host ends it.
void Menu_Forever() {
  for (;;) Read_Key();
}
void Idle_Then_Fail() {
  Assign_Defaults();
  Wait_Key();
  Fatal_Error("Something broke.");
}
// The bodies return nothing, so the number leaves through this global. Each run overwrites it:
// copy it before starting the next.
float first_random;
void Draw_Random() {
  Randomize_From_Clock();
  first_random = Rnd();
}
}  // namespace

TEST(Headless, HangsBecomeExitStatusThree) {
  EXPECT_EQ(Run_Game("idle 1\n", Wait_Forever).status, 3);
  EXPECT_EQ(Run_Game("idle 1\n", Read_Clock_Forever).status, 3);
  // A held key that the game never polls would stall the script for ever.
  const Game_Run stalled = Run_Game("hold Up 5\nkey Enter\n", Menu_Forever);
  EXPECT_EQ(stalled.status, 3);
  EXPECT_FALSE(stalled.Read("final-state.txt").empty());  // where it was, for the post-mortem
}

TEST(Headless, EndsAndStatuses) {
  // The script used up: status 0, no final files.
  const Game_Run used_up = Run_Game("idle 4\n", Menu_Forever);
  EXPECT_EQ(used_up.status, 0);
  EXPECT_FALSE(std::filesystem::exists(used_up.dir + "/final.png"));
  EXPECT_NEAR(used_up.virtual_seconds, 0.1, 0.02);  // four delay units of 25 ms

  // The game's own fatal end: its status, the message on the console, the final files.
  const Game_Run fatal = Run_Game("key x\n", Idle_Then_Fail);
  EXPECT_EQ(fatal.status, 1);
  // Only the 16 characters of the message are compared, so whatever follows it on the console row
  // does not matter.
  EXPECT_EQ(fatal.console[0].substr(0, 16), "Something broke.");
  EXPECT_TRUE(std::filesystem::exists(fatal.dir + "/final.png"));
  EXPECT_EQ(fatal.Read("final-console.txt").substr(0, 16), "Something broke.");
}

TEST(Headless, OutputsHoldTheFrameThePaletteAndTheState) {
  const Game_Run run = Run_Game(Keys_To_Round + "dump d.bin\nstate s.txt\nsnap s.png\nquit\n");
  ASSERT_EQ(run.status, 0);
  const std::string dump = run.Read("d.bin");
  // A dump is the 320 x 200 frame, one byte a pixel, followed by 256 palette entries of three
  // bytes.
  ASSERT_EQ(dump.size(), 64000u + 768u);
  // Column 316 of row 197. The cast matters because plain char may be signed, which would turn
  // bytes above 127 negative.
  EXPECT_EQ(static_cast<unsigned char>(dump[316 + 320 * 197]), 27);  // the status bar's face
  EXPECT_EQ(static_cast<unsigned char>(dump[64000 + 27 * 3]), 40);   // its grey
  // Third component of entry 255, at 64000 + 767: the last byte of the dump.
  EXPECT_EQ(static_cast<unsigned char>(dump[64000 + 255 * 3 + 2]), 20);  // the sky's blue
  const std::string png = run.Read("s.png");
  // A PNG file starts with a non-text byte, so the letters begin at index 1.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string state = run.Read("s.txt");
  EXPECT_EQ(State_Value(state, "NumPlayers"), "2");
  EXPECT_EQ(State_Value(state, "Gravity"), "9.8");
  EXPECT_EQ(State_Value(state, "VersionText"), "\"Version 1.1\"");
  EXPECT_EQ(State_Value(state, "WinnerName"), "\"Error\"");
  const int wind = std::stoi(State_Value(state, "Wind"));  // drawn at the round's start
  EXPECT_GE(wind, -10);
  EXPECT_LE(wind, 9);
  EXPECT_EQ(State_Value(state, "PlayerName(1)"), "\"AL\"");
  // Only two play, yet the state also lists the unused eighth slot.
  EXPECT_EQ(State_Value(state, "PlayerName(8)"), "\"\"");
  EXPECT_EQ(State_Value(state, "TankPower(8)"), "10");
}

// The body seeds from the clock, so equal numbers show that the last argument fixes what the clock
// gives. Seed 6 guards against a generator that ignores it.
TEST(Headless, SeedsMakeRunsRepeatable) {
  Run_Game("idle 1\n", Draw_Random, nullptr, 5);
  const float a = first_random;
  Run_Game("idle 1\n", Draw_Random, nullptr, 5);
  EXPECT_EQ(first_random, a);
  Run_Game("idle 1\n", Draw_Random, nullptr, 6);
  EXPECT_NE(first_random, a);
}

TEST(HeadlessScript, ParsesEveryCommandAndRefusesNonsense) {
  std::vector<Script_Command> c;
  std::string error;
  ASSERT_TRUE(Parse_Script("nomouse\n# comment\n  key Esc  # trailing\ntype A b\nhold Left 3\nmouse 10 20\nclick\n"
                           "idle 7\nsnap a.png\ndump a\nconsole c\nstate s\nquit\n",
                           c, error))
      << error;
  // The comment line yields no command and "type A b" yields three, one a character with the space
  // included. Fourteen must be there before the indexing below.
  ASSERT_EQ(c.size(), 14u);
  EXPECT_EQ(c[1].text, "\x1b");
  EXPECT_EQ(c[1].scan, 1);
  EXPECT_EQ(c[2].text, "A");
  EXPECT_EQ(c[2].scan, 30);
  EXPECT_EQ(c[3].text, " ");
  EXPECT_EQ(c[4].scan, 48);  // b
  EXPECT_EQ(c[5].kind, Script_Command::Hold);
  EXPECT_EQ(c[5].scan, 75);
  EXPECT_EQ(c[5].a, 3);
  EXPECT_EQ(c[6].b, 20);
  EXPECT_EQ(c[13].kind, Script_Command::Quit);

  // The last entry is refused for its order alone: nomouse is accepted above as the first command,
  // but not after a key.
  for (const char* bad : {"key NoSuchKey\n", "hold Up\n", "idle -1\n", "mouse 1\n", "snap ../x.png\n", "jump\n",
                          "key a\nnomouse\n"}) {
    EXPECT_FALSE(Parse_Script(bad, c, error)) << bad;
  }
  EXPECT_EQ(Run_Game("jump 3\n").status, 2);
}

TEST(HeadlessScript, BlankLinesOfAnyKindAndCountsOutOfRange) {
  struct Case {
    const char* what;
    std::string script;
    int status;  // of the run: 0 the script used up, 2 a script error
  };
  const std::vector<Case> cases = {
      {"a vertical tab", "\v\nidle 1\n", 0},
      {"a form feed", "\f\nidle 1\n", 0},
      {"a carriage return", "\r\nidle 1\n", 0},
      {"two carriage returns", "\r\r\nidle 1\n", 0},
      {"all of them, then a comment", " \t\v\f\r# blank\nidle 1\n", 0},
      {"a vertical tab before a command", "\vidle 1\n", 0},
      {"the longest idle", "idle 2147483647\nquit\n", 0},
      {"an idle past the 64-bit clock", "idle 9223372036854775807\n", 2},
      {"a hold past the 64-bit clock", "hold Up 9223372036854775807\n", 2},
      {"an idle one past the top", "idle 2147483648\n", 2},
      {"a hold one past the top", "hold Up 2147483648\n", 2},
      {"a count beyond 64 bits", "idle 99999999999999999999\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Script_Command> commands;
    std::string error;
    EXPECT_EQ(Parse_Script(c.script, commands, error), c.status == 0) << error;
    if (c.status == 2) {
      // Each refused script has its fault on its first line, and the error text starts with that
      // line's number.
      EXPECT_EQ(error.substr(0, 3), "1: ");
    }
    // Run only what ends soon: the longest idle parses, and that is enough.
    if (c.script.rfind("idle 2147483647", 0) == 0) continue;
    const Game_Run run = Run_Game(c.script, Menu_Forever);
    EXPECT_EQ(run.status, c.status);
    if (c.status == 0) {
      // One unit is 25 ms; the tolerance rules out both no unit at all and two units, 50 ms.
      EXPECT_NEAR(run.virtual_seconds, 0.025, 0.02);  // the one idle unit ran
    }
  }
}
