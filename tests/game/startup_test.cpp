// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {
std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
}  // namespace

TEST(StartUp, LogTextAndColours) {
  const Game_Run run = Run_Game("console log.txt\nkey Enter\nstate state.txt\nquit\n");
  ASSERT_EQ(run.status, 0);
  const std::string delay = State_Value(run.Read("state.txt"), "DelayCount");
  const std::vector<std::string> expected = {
      Row(std::string(34, ' ') + "Ordnax" + std::string(38, ' ')),
      Row("Check_Version: Version 1.1"),
      Row("Check_Mem: 524288 bytes free."),
      Row("Init_Mouse: Mouse detected."),
      Row("Set_Segment: At &HA000."),
      Row("Init_Speed: " + delay + " ticks."),
      Row("Init_SndSrv: Done."),
      Row("Load_Defaults: File ORDNAX.CFG loaded."),
      Row("Load_Graphics: File GRA.DAT loaded."),
      Row("Load_Font: File ORDNAX.FNT loaded."),
      Row("Load_Taunts: Files loaded."),
      Row("Load_Names: File NAMES.TXT loaded."),
      Row("Load_WeaponInfo: File WEAPONS.TXT loaded."),
      Row("Load_Sounds: Files loaded."),
      Row("Set_Volume: At 50  75  50 "),
      Row("Press any key to start..."),
  };
  std::vector<std::string> log;
  std::istringstream in(run.Read("log.txt"));
  for (std::string line; std::getline(in, line);) log.push_back(line);
  ASSERT_EQ(log.size(), 25u);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(log[i], expected[i]) << "row " << i + 1;
  for (std::size_t i = expected.size(); i < 25; ++i) EXPECT_EQ(log[i], Row("")) << "row " << i + 1;

  // Yellow on blue for the 78 banner cells, light grey on black everywhere else.
  std::vector<std::string> attrs;
  std::istringstream ain(run.Read("log.txt.attr"));
  for (std::string line; std::getline(ain, line);) attrs.push_back(line);
  ASSERT_EQ(attrs.size(), 25u);
  std::string banner;
  for (int i = 0; i < 78; ++i) banner += "1E";
  EXPECT_EQ(attrs[0], banner + "0707");
  std::string grey;
  for (int i = 0; i < 80; ++i) grey += "07";
  for (std::size_t i = 1; i < 25; ++i) EXPECT_EQ(attrs[i], grey) << "row " << i + 1;
}

TEST(StartUp, SpeedCalibrationAveragesInTheDefault) {
  // The headless clock moves 1 ms a read, so each one-second count is about 1000 and the
  // result is 2 * Floor((15000 + c1 + c2 + c3) / 3).
  const Game_Run run = Run_Game("key Enter\nstate state.txt\nquit\n");
  const int delay = std::stoi(State_Value(run.Read("state.txt"), "DelayCount"));
  EXPECT_EQ(delay % 2, 0);
  EXPECT_GE(delay, 2 * ((15000 + 3 * 990) / 3));
  EXPECT_LE(delay, 2 * ((15000 + 3 * 1010) / 3));
  EXPECT_GE(run.virtual_seconds, 3.0);  // three whole seconds of reading the clock
}

TEST(StartUp, NoMouseEndsTheProgramWithTwoLines) {
  const Game_Run run = Run_Game("nomouse\nkey Enter\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console[3], Row("Init_Mouse: No mouse detected."));
  EXPECT_EQ(run.console[4], Row("This program requires a mouse."));
  for (std::size_t i = 5; i < 25; ++i) EXPECT_EQ(run.console[i], Row("")) << "row " << i + 1;
  // It ended where it stood: final files written, no calibration run.
  EXPECT_EQ(run.Read("final-console.txt").substr(0, 80), run.console[0]);
  EXPECT_EQ(State_Value(run.Read("final-state.txt"), "DelayCount"), "15000");
}

TEST(StartUp, AnyKeyLeavesTheLogForTheGraphicsScreen) {
  for (const char* key : {"Enter", "Esc", "Up", "x"}) {
    const Game_Run run = Run_Game(std::string("key ") + key + "\n" + Keys_To_Round.substr(10) + "quit\n");
    EXPECT_EQ(run.status, 0) << key;
    // The first round: the status bar's panel at the bottom, sky and land above it.
    EXPECT_EQ(run.Pixel(316, 197), 27) << key;
    EXPECT_EQ(run.Pixel(160, 0), 255) << key;
    EXPECT_EQ(run.Pixel(160, 178), 2) << key;
  }
}

TEST(StartUp, AMissingFontLeavesTextBlankAndTheGameRuns) {
  const Game_Run run = Run_Game(Keys_To_Round + "quit\n", nullptr, [](const std::string& dir) {
    std::filesystem::remove(dir + "/DATA/MISC/ORDNAX.FNT");
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console[9].substr(0, 34), "Load_Font: File ORDNAX.FNT loaded.");
  // The status bar is an empty panel: no text in colour 15 anywhere on the screen.
  EXPECT_EQ(run.Pixel(160, 185), 27);
  for (int y = 180; y < 199; ++y)
    for (int x = 1; x < 319; ++x) ASSERT_EQ(run.Pixel(x, y), 27) << x << "," << y;
}

TEST(StartUp, EveryFileIsReadOnceThroughTheHostInTheLogsOrder) {
  // No settings file yet: the only read that fails, and it costs nothing but the defaults.
  const Game_Run run = Run_Game("key Enter\nquit\n");
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> reads;
  for (const std::string& line : Lines(run.Read("trace.txt")))
    if (line.rfind("read ", 0) == 0) reads.push_back(line);
  const std::vector<std::string> expected = {
      "read DATA/CONFIG/ORDNAX.CFG failed: No such file or directory",
      "read DATA/MISC/GRA.DAT",
      "read DATA/MISC/ORDNAX.FNT",
      "read DATA/TXT/TAUNTS.TXT",
      "read DATA/TXT/DTAUNTS.TXT",
      "read DATA/TXT/NAMES.TXT",
      "read DATA/TXT/WEAPONS.TXT",
      "read DATA/PICTURES/TITLE.GIF",
  };
  EXPECT_EQ(reads, expected);
}
