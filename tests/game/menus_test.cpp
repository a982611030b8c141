// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "host/host.h"
#include "screen/font.h"
#include "screens/credits.h"
#include "screens/menus.h"

namespace {
// The start-up log and the title each take a key; then the main menu.
const std::string To_Main = "key Enter\nkey Enter\n";
// Relies on the main menu opening with its first line, NEW TOURNAMENT, selected; OPTIONS is one
// line further down.
const std::string To_Tournament = To_Main + "key Enter\n";
const std::string To_Options = To_Main + "key Down\nkey Enter\n";



// The settings screens save into DATA/CONFIG, which a fresh copy of DATA lacks.
void Make_Config_Dir(const std::string& dir) { std::filesystem::create_directories(dir + "/DATA/CONFIG"); }

// One expected line of a screen: its top pixel row and the palette index of its letters.
struct Menu_Text {
  const char* text;
  int y;
  int colour;
};

// True when rows y..y+6 of the middle of a frame hold exactly the text, centred, in its colour
// on the panel's face.
bool Shows(const std::vector<std::uint8_t>& frame, const Menu_Text& line) {
  // Uses the host's own frame as scratch space, so the frame under test has to be a separate copy.
  // Colour 27 is the panel's face.
  std::memset(Host_Frame(), 27, 64000);
  Draw_Text_Centred(line.text, line.y, line.colour);  // the run's font is still loaded
  // Background pixels count too, so a longer text, a leftover letter or a wrong colour fails.
  // Columns outside 60 to 259 are not looked at, which keeps the panel's surroundings out of the
  // comparison.
  for (int y = line.y; y <= line.y + 6; ++y)
    for (int x = 60; x < 260; ++x)
      if (frame[static_cast<std::size_t>(y * 320 + x)] != Host_Frame()[y * 320 + x]) return false;
  return true;
}
}  // namespace

TEST(Menus, ScreensShowTheirLinesInTheirColours) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<Menu_Text> lines;
  };
  // Colour 1 marks the selected line and 15 the others; the title has 4.
  const std::vector<Menu_Text> main_menu = {{"O R D N A X", 25, 4}, {"VERSION 1.1", 35, 15}, {Byline_Text, 45, 15},
                                            {"NEW TOURNAMENT", 65, 1}, {"OPTIONS", 75, 15},   {"READ THIS!", 85, 15},
                                            {"QUIT", 95, 15}};
  std::vector<Menu_Text> over_options = main_menu;
  over_options.push_back({"OPTIONS", 10, 4});  // the options screen's title, outside the main panel
  // The computer AI line has its own colours: 25 when the screen opens and while selected, 26 once
  // the selection has moved off it. Ten lines can be selected, so eight Downs from the first reach
  // the AI line and nine reach BACK TO MAIN MENU. In the gravity case the minus sign takes the
  // place of the blank before a positive number. PLAYERS stays at 2 after a Left because 2 is its
  // lowest value.
  const std::vector<Case> cases = {
      {"main menu", To_Main, main_menu},
      {"new tournament", To_Tournament,
       {{"O R D N A X", 25, 4}, {"VERSION 1.1", 35, 15}, {Byline_Text, 45, 15}, {"PLAYERS: 2", 65, 1},
        {"DIRT FALLS: YES", 75, 15}, {"INITIAL CASH: 2500", 85, 15}, {"GAMES: 10", 95, 15},
        {"BACK TO MAIN MENU", 105, 15}, {"START GAME", 115, 15}}},
      {"options", To_Options,
       {{"OPTIONS", 10, 4}, {"GRAVITY: 9.8", 30, 1}, {"LAND STEEPNESS: 5", 40, 15}, {"LAND BUMPINESS: 10", 50, 15},
        {"EXPLOSION SIZE: 15", 60, 15}, {"SHOOT SPEED: 6", 70, 15}, {"WIND CHANGES: NO", 80, 15},
        {"MUSIC VOLUME: 50", 90, 15}, {"SOUND VOLUME: 75", 100, 15}, {"COMPUTER AI: WHEN NAMING", 110, 25},
        {"BACK TO MAIN MENU", 120, 15}}},
      // Twenty single-precision steps down from 9.8 do not meet -0.2 exactly.
      {"gravity stepped below zero", To_Options + Keys("Left", 20), {{"GRAVITY:-.1999998", 30, 1}}},
      {"new values on the new-tournament screen", To_Tournament + "key Left\nkey Down\nkey Left\n",
       {{"PLAYERS: 2", 65, 15}, {"DIRT FALLS: NO", 75, 1}}},
      {"computer AI highlighted", To_Options + Keys("Down", 8),
       {{"SOUND VOLUME: 75", 100, 15}, {"COMPUTER AI: WHEN NAMING", 110, 25}}},
      {"computer AI left", To_Options + Keys("Down", 9),
       {{"COMPUTER AI: WHEN NAMING", 110, 26}, {"BACK TO MAIN MENU", 120, 1}}},
      {"computer AI left and highlighted again", To_Options + Keys("Down", 9) + "key Up\n",
       {{"COMPUTER AI: WHEN NAMING", 110, 25}, {"BACK TO MAIN MENU", 120, 15}}},
      {"main menu over the options screen", To_Options + Keys("Down", 9) + "key Enter\n", over_options},
      {"main menu after the credits", To_Main + "key Down\nkey Down\nkey Enter\nkey Esc\n", main_menu},
  };
  for (const Case& c : cases) {
    // The dump comes after the last key, so it holds the screen that key led to. The config
    // directory is needed because some cases leave the options screen, which saves.
    const Game_Run run = Run_Game(c.script + "dump f\nquit\n", nullptr, Make_Config_Dir);
    ASSERT_EQ(run.status, 0) << c.what;
    const std::string dump = run.Read("f");
    ASSERT_EQ(dump.size(), 64768u) << c.what;
    // Takes the pixels without the palette, as unsigned bytes that compare directly with the
    // host's frame.
    const std::vector<std::uint8_t> frame(dump.begin(), dump.begin() + 64000);
    for (const Menu_Text& line : c.lines) EXPECT_TRUE(Shows(frame, line)) << c.what << ": \"" << line.text << "\"";
  }
}

TEST(Menus, LeftAndRightStepEachSettingWithinItsBounds) {
  // Steps build on each other: each starts from the value the previous one left.
  struct Step {
    std::string keys;
    const char* value;  // after the keys
  };
  struct Case {
    const char* name;
    std::string screen;
    // Counted from 1, the line selected when the screen opens.
    int line;
    std::vector<Step> steps;
  };
  // Each bound is reached and then pushed once more to show that the value holds. Gravity and cash
  // can pass their round limits by part of a step: gravity goes 49.8, 50.3 and stays, and cash
  // typed as 100 falls by 250 to -150 and stays. Typed cash follows other rules: 25000 is refused
  // and keeps -150, while an empty entry gives 0. Ties round to even, so 2.5 becomes 2 and -7.5
  // becomes -8. Text is read as far as it makes a number: 12E gives 12, and E4 gives 0.
  const std::vector<Case> cases = {
      {"Gravity", To_Options, 1,
       {{Keys("Right", 80), "49.8"}, {Keys("Right", 1), "50.3"}, {Keys("Right", 2), "50.3"}, {Keys("Left", 1), "49.8"},
        {Keys("Left", 1), "49.3"}}},
      {"Gravity", To_Options, 1, {{Keys("Left", 119), "-49.7"}, {Keys("Left", 1), "-50.2"}, {Keys("Left", 1), "-50.2"}}},
      {"LandSteepness", To_Options, 2,
       {{Keys("Right", 5), "10"}, {Keys("Right", 1), "10"}, {Keys("Left", 9), "1"}, {Keys("Left", 1), "1"}}},
      {"LandBumpiness", To_Options, 3,
       {{Keys("Left", 5), "5"}, {Keys("Left", 1), "5"}, {Keys("Right", 95), "100"}, {Keys("Right", 1), "100"}}},
      {"ExplosionSize", To_Options, 4,
       {{Keys("Left", 10), "5"}, {Keys("Left", 1), "5"}, {Keys("Right", 35), "40"}, {Keys("Right", 1), "40"}}},
      {"ShootSpeed", To_Options, 5,
       {{Keys("Right", 18), "15"}, {Keys("Right", 1), "15"}, {Keys("Left", 27), "1.5"}, {Keys("Left", 1), "1"},
        {Keys("Left", 1), "1"}}},
      {"WindChanges", To_Options, 6,
       {{Keys("Right", 1), "0"}, {Keys("Left", 1), "1"}, {Keys("Left", 1), "1"}, {Keys("Right", 1), "0"}}},
      {"MusicVolume", To_Options, 7,
       {{Keys("Left", 10), "0"}, {Keys("Left", 1), "0"}, {Keys("Right", 20), "100"}, {Keys("Right", 1), "100"}}},
      {"SoundVolume", To_Options, 8,
       {{Keys("Right", 2), "85"}, {Keys("Right", 3), "100"}, {Keys("Right", 1), "100"}, {Keys("Left", 20), "0"},
        {Keys("Left", 1), "0"}}},
      {"NumPlayers", To_Tournament, 1,
       {{Keys("Left", 1), "2"}, {Keys("Right", 6), "8"}, {Keys("Right", 1), "8"}, {Keys("Left", 6), "2"}}},
      {"DirtFalls", To_Tournament, 2,
       {{Keys("Right", 1), "1"}, {Keys("Left", 1), "0"}, {Keys("Left", 1), "0"}, {Keys("Right", 1), "1"}}},
      {"NumGames", To_Tournament, 4,
       {{Keys("Left", 9), "1"}, {Keys("Left", 1), "1"}, {Keys("Right", 149), "150"}, {Keys("Right", 1), "150"}}},
      {"InitialCash", To_Tournament, 3,
       {{Keys("Left", 10), "0"},
        {Keys("Left", 1), "0"},
        {"key Enter\ntype 19900\nkey Enter\n", "19900"},
        {Keys("Right", 1), "20150"},
        {Keys("Right", 1), "20150"},
        {"key Enter\ntype 100\nkey Enter\n", "100"},
        {Keys("Left", 1), "-150"},
        {Keys("Left", 1), "-150"},
        {"key Enter\ntype 25000\nkey Enter\n", "-150"},
        {"key Enter\ntype 20000\nkey Enter\n", "20000"},
        {"key Enter\nkey Enter\n", "0"},
        {"key Enter\ntype 1E4\nkey Enter\n", "10000"},
        {"key Enter\ntype 2.5\nkey Enter\n", "2"},
        {"key Enter\ntype -7.5\nkey Enter\n", "-8"},
        {"key Enter\ntype 12E\nkey Enter\n", "12"},
        {"key Enter\ntype .5E1X\nkey Enter\n", "5"},
        {"key Enter\ntype E4\nkey Enter\n", "0"}}},
      // Lines without a setting: nothing changes.
      {"NumPlayers", To_Tournament, 6, {{Keys("Left", 1) + Keys("Right", 1), "2"}}},
      {"SoundVolume", To_Options, 9, {{Keys("Left", 1) + Keys("Right", 1), "75"}}},
  };
  for (const Case& c : cases) {
    std::string script = c.screen + Keys("Down", c.line - 1);
    // One run covers all the steps of a case, with a state file after each: s0, s1 and so on.
    for (std::size_t i = 0; i < c.steps.size(); ++i) script += c.steps[i].keys + "state s" + std::to_string(i) + "\n";
    // The quit comes while the settings screen is still open, so nothing is saved and no config
    // directory has to be made.
    const Game_Run run = Run_Game(script + "quit\n");
    ASSERT_EQ(run.status, 0) << c.name;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(State_Value(run.Read("s" + std::to_string(i)), c.name), c.steps[i].value) << c.name << " step " << i;
  }
}

TEST(Menus, TheHighlightStopsAtTheFirstAndTheLastLine) {
  struct Case {
    const char* what;
    std::string screen;
    // How many lines can be selected; one press fewer goes from the first to the last.
    int lines;
  };
  const std::vector<Case> cases = {
      {"main menu", To_Main, 4}, {"new tournament", To_Tournament, 6}, {"options", To_Options, 10}};
  for (const Case& c : cases) {
    // Dumps a and b surround an Up on the first line, c and d a Down on the last. Whole dumps are
    // compared, so any change to the picture or the palette shows.
    const Game_Run run =
        Run_Game(c.screen + "dump a\nkey Up\ndump b\n" + Keys("Down", c.lines - 1) + "dump c\nkey Down\ndump d\nquit\n");
    ASSERT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.Read("a"), run.Read("b")) << c.what;
    EXPECT_EQ(run.Read("c"), run.Read("d")) << c.what;
    // Without this, a menu that ignored every key would pass the two checks above.
    EXPECT_NE(run.Read("a"), run.Read("c")) << c.what;
  }
}

// Six Downs reach the music line, where two Rights take 50 to 60; on the sound line one Left takes
// 75 to 70. Two more Downs reach BACK TO MAIN MENU, and Space chooses it.
TEST(Menus, LeavingTheOptionsSavesThenSendsTheVolumesOnce) {
  // Volume changes reach the sound server only on leaving, right after the save.
  const Game_Run run =
      Run_Game(To_Options + Keys("Down", 6) + "key Right\nkey Right\nkey Down\nkey Left\nkey Down\nkey Down\nkey Space\n"
                   "quit\n",
               nullptr, Make_Config_Dir);
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> trace = Lines(run.Read("trace.txt"));
  // The start-up's commands and the title music come first.
  ASSERT_GE(trace.size(), 4u);
  // The trace is in order of events, so its last four entries are what leaving the screen did. The
  // size check above keeps the iterator arithmetic inside the vector.
  const std::vector<std::string> tail(trace.end() - 4, trace.end());
  const std::string saved = run.Read("DATA/CONFIG/ORDNAX.CFG");
  ASSERT_EQ(saved.size(), 36u);
  // Settings are two bytes each, low byte first: 3C 00 is 60. The explicit length is needed
  // because a plain literal would stop at the zero byte.
  EXPECT_EQ(saved.substr(6, 2), std::string("\x3C\x00", 2));  // music 60
  EXPECT_EQ(saved.substr(24, 2), std::string("\x46\x00", 2));  // sound 70
  // Only the start of the entry is compared; the bytes saved were checked above.
  EXPECT_EQ(tail[0].rfind("file DATA/CONFIG/ORDNAX.CFG ", 0), 0u) << tail[0];
  EXPECT_EQ(tail[1], "file SNDSRV.DAT \" 60 \\r\\n 70 \\r\\n 60 \\r\\n\"");
  EXPECT_EQ(tail[2], "mailbox 4");
  EXPECT_EQ(tail[3], "mailbox 4");
  // Counting over the whole trace catches a command sent at the volume keys themselves, which the
  // tail alone would miss.
  int volume_commands = 0;
  for (const std::string& line : trace) volume_commands += line == "mailbox 4";
  EXPECT_EQ(volume_commands, 4);  // twice at start-up, twice on leaving
}

// Five Downs go from PLAYERS to START GAME. After the Esc, one Up reaches BACK TO MAIN MENU, and
// the Enter there is the one that leaves the screen.
TEST(Menus, TheNewTournamentScreenSavesOnlyWhenLeftAndNotOnStartingAGame) {
  // Three players, then a tournament started and left with Esc in its first round: back on the
  // new-tournament screen with START GAME still selected, nothing saved yet.
  const Game_Run run = Run_Game(To_Tournament + "key Right\n" + Keys("Down", 5) +
                                    "key Enter\n" + "type A\nkey Enter\ntype B\nkey Enter\ntype C\nkey Enter\n" + Keys("Enter", 3) +
                                    "key Esc\nstate back.txt\nkey Up\nkey Enter\nstate main.txt\nquit\n",
                                nullptr, Make_Config_Dir);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(State_Value(run.Read("back.txt"), "GameNumber"), "1");
  const std::vector<std::string> trace = Lines(run.Read("trace.txt"));
  int saves = 0;
  for (const std::string& line : trace) saves += line.rfind("file DATA/CONFIG/ORDNAX.CFG ", 0) == 0;
  // One save in all, and it is the trace's last entry: that places it at the final Enter, not at
  // the start of the game.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(trace.back().rfind("file DATA/CONFIG/ORDNAX.CFG ", 0), 0u) << trace.back();
  // The player count sits at offset 26, low byte first. It is the 3 set before the tournament, so
  // the change outlived the game.
  EXPECT_EQ(run.Read("DATA/CONFIG/ORDNAX.CFG").substr(26, 2), std::string("\x03\x00", 2));
}

TEST(Menus, QuitGoesToTheExitScreen) {
  const Game_Run run = Run_Game(To_Main + Keys("Down", 3) + "key Enter\nkey Enter\n");
  EXPECT_EQ(run.status, 0);
  // The host's mode can still be read after the run, so this tells which mode the game ended in.
  EXPECT_EQ(Host_Current_Mode(), Host_Mode::Text);
  EXPECT_EQ(Lines(run.Read("trace.txt")).back(), "mailbox 55");  // the sound server's closing code
}
