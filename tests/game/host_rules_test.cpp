// SPDX-License-Identifier: GPL-2.0-or-later
// Two rules the window host relies on, and the runner ends a run that breaks one. The frame
// rule: that host compares the picture at a wait or read only when the game asked for the frame
// or the palette since its last look. The idle rule: it sleeps at an empty key or button read
// unless the game waited since its last read of that kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "host/host.h"

namespace {
// Each body draws in graphics mode between host calls where the window may present, and the
// script lets it run until it ends itself or the script is used up.
void Kept_Frame_Between_Waits() {
  Host_Set_Mode(Host_Mode::Graphics);
  std::uint8_t* kept = Host_Frame();
  Host_Wait_Counts(1, 1);
  kept[100] = 7;
  Host_Wait_Counts(1, 1);
}
void Kept_Palette_Between_Waits() {
  Host_Set_Mode(Host_Mode::Graphics);
  std::uint8_t* kept = Host_Palette();
  Host_Frame()[100] = 7;  // each buffer is asked for by itself: a fresh frame does not cover the palette
  Host_Wait_Counts(1, 1);
  kept[3] = 63;
  Host_Frame()[101] = 7;
  Host_Wait_Counts(1, 1);
}
void Kept_Frame_Between_Reads() {
  Host_Set_Mode(Host_Mode::Graphics);
  std::uint8_t* kept = Host_Frame();
  for (;;) {
    ++kept[100];
    Host_Read_Key();
  }
}
void Kept_Frame_While_The_Console_Shows() {
  Host_Set_Mode(Host_Mode::Graphics);
  std::uint8_t* kept = Host_Frame();
  Host_Wait_Counts(1, 1);
  Host_Set_Mode(Host_Mode::Text);
  kept[100] = 7;
  Host_Wait_Counts(1, 1);
  Host_Set_Mode(Host_Mode::Graphics);
  Host_Wait_Counts(1, 1);
}
void Fresh_Calls_Every_Time() {
  Host_Set_Mode(Host_Mode::Graphics);
  const std::uint8_t* reader = Host_Frame();  // kept for reads only
  for (int i = 0; i < 3; ++i) {
    Host_Frame()[100] = static_cast<std::uint8_t>(reader[100] + 1);
    Host_Palette()[3] = static_cast<std::uint8_t>(i);
    Host_Wait_Counts(1, 1);
  }
}
void Fresh_Call_After_A_Kept_Write() {
  Host_Set_Mode(Host_Mode::Graphics);
  std::uint8_t* kept = Host_Frame();
  Host_Wait_Counts(1, 1);
  kept[100] = 7;
  Host_Frame();  // asked again before the next look: the window compares, and shows it
  Host_Wait_Counts(1, 1);
}

void Moves_On_Between_Key_Reads() {
  Host_Set_Mode(Host_Mode::Graphics);
  for (;;) {
    ++Host_Frame()[100];
    Host_Read_Key();
  }
}
void Moves_On_Between_Button_Reads() {
  Host_Set_Mode(Host_Mode::Graphics);
  for (;;) {
    ++Host_Palette()[3];
    Host_Mouse_Left();
  }
}
void Moves_On_With_A_Wait_Every_Pass() {
  Host_Set_Mode(Host_Mode::Graphics);
  for (;;) {
    ++Host_Frame()[100];
    Host_Read_Key();
    Host_Mouse_Left();
    Host_Wait_Counts(1, 1);
  }
}
void Draws_Only_In_Answer() {
  Host_Set_Mode(Host_Mode::Graphics);
  for (;;) {
    if (!Host_Read_Key().empty()) ++Host_Frame()[100];
    if (Host_Mouse_Left()) ++Host_Frame()[101];
    Host_Frame()[102] = static_cast<std::uint8_t>(Host_Mouse_X() / 4);  // a cursor of its own
  }
}

struct Rule_Case {
  const char* what;
  void (*body)();
  std::string script;
  const char* message;  // on standard error after the runner's name; none for a run that keeps the rules
};

void Run_Cases(const std::vector<Rule_Case>& cases) {
  for (const Rule_Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStderr();
    const Game_Run run = Run_Game(c.script, c.body);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    if (!c.message) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(errors, "");
      continue;
    }
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(errors.find(std::string("ordnax-headless: ") + c.message), std::string::npos) << errors;
    EXPECT_TRUE(std::filesystem::exists(run.dir + "/final.png"));  // the picture as it went wrong, for a look
  }
}
}  // namespace

TEST(FrameRule, AChangeWithoutAFreshCallEndsTheRun) {
  Run_Cases({
      {"a kept frame pointer between waits", Kept_Frame_Between_Waits, "idle 1\n",
       "the frame rule is broken: the frame changed with no fresh Host_Frame() call since the last wait or read, so "
       "the window would not show it (in Host_Wait_Counts"},
      {"a kept palette pointer between waits", Kept_Palette_Between_Waits, "idle 1\n",
       "the frame rule is broken: the palette changed with no fresh Host_Palette() call since the last wait or read"},
      {"a kept frame pointer between key reads", Kept_Frame_Between_Reads, "idle 4\n",
       "the frame rule is broken: the frame changed with no fresh Host_Frame() call since the last wait or read, so "
       "the window would not show it (in Host_Read_Key"},
      {"a kept frame pointer while the console shows", Kept_Frame_While_The_Console_Shows, "idle 1\n",
       "the frame rule is broken: the frame changed with no fresh Host_Frame() call"},
      {"fresh calls for every write", Fresh_Calls_Every_Time, "idle 1\n", nullptr},
      {"a fresh call after a kept write, before the next wait", Fresh_Call_After_A_Kept_Write, "idle 1\n", nullptr},
  });
}

TEST(IdleRule, APictureMovingOnBetweenEmptyReadsWithoutAWaitEndsTheRun) {
  Run_Cases({
      {"between key reads", Moves_On_Between_Key_Reads, "idle 4\n",
       "the idle rule is broken: the picture moved on between two empty key reads with no wait and no input between "
       "them, and the window sleeps up to 100 ms at each such read; a loop that moves on by itself waits every pass "
       "(in Host_Read_Key"},
      {"between button reads", Moves_On_Between_Button_Reads, "idle 4\n",
       "the idle rule is broken: the picture moved on between two empty mouse-button reads"},
      {"with a wait every pass", Moves_On_With_A_Wait_Every_Pass, "idle 4\n", nullptr},
      {"only in answer to keys, clicks and moves", Draws_Only_In_Answer,
       "key a\nkey b\nidle 4\nclick\nclick\nmouse 100 50\nmouse 200 60\nidle 4\nkey c\n", nullptr},
  });
}
