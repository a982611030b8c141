// SPDX-License-Identifier: GPL-2.0-or-later
// A tournament taken up again: played headless with the last tournament's recording kept, left
// in the middle of a round, resumed from that recording, and played to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"
#include "host/host_headless.h"
#include "settings_record.h"

namespace fs = std::filesystem;

namespace {
std::string Times(const std::string& lines, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += lines;
  return out;
}

// AL against a GUNNER, three rounds. AL buys three of the big red button (a blast on its own
// tank); in each round it fires shots with held arrows, the computer's turn after each, then
// presses the button, and a key takes each screen after the round.
const std::string Shots =
    "hold Down 6\nhold Right 40\nkey Space\nidle 400\nhold Down 3\nhold Left 8\nkey Space\nidle 400\n";
const std::string Big_Button = "key x\nidle 200\n" + Times("key Space\nidle 100\n", 4);
const std::string Next_Round = "key Enter\nidle 400\n";  // AL leaves the shop; the computer shops
// The script is cut after round 2's first shots.
const std::string Until_Left =
    // The start-up log, the title; NEW TOURNAMENT, GAMES from 10 down to 3, START GAME.
    "key Enter\nkey Enter\nkey Enter\n" + Keys("Down", 3) + Keys("Left", 7) + Keys("Down", 2) + "key Enter\n" +
    // AL, and a GUNNER with a random name; AL buys three of the big red button.
    "type AL\nkey Enter\n" + Keys("Right", 2) + "key Enter\n" + Keys("Down", 9) + Keys("Right", 3) +
    "key Enter\nidle 400\n" +
    // Round 1, and round 2 up to the cut.
    Shots + Big_Button + Next_Round + Shots + "state r2mid.txt\n";
const std::string After_Left =
    Shots + Big_Button + "state r2.txt\n" + Next_Round + Shots + Big_Button + "state r3.txt\n" +
    // The winner; BACK TO MAIN MENU, QUIT, and the goodbye screen's key.
    "key Space\nidle 100\nkey Up\nkey Enter\n" + Keys("Down", 4) + "key Enter\nstate bye.txt\nkey Enter\n";

std::string File_Text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Headless_Options Options(const std::string& script, std::uint32_t seed) {
  Headless_Options options;
  options.seed = seed;
  options.script = script;
  options.last_recording = "last.ordnax-replay";
  return options;
}

}  // namespace

// The resumed run plays the left part unseen from the recording's own seed and settings, not
// the player's new ones, and goes on live where it was left: every file either run wrote, the
// state dumps, the final picture, console and state, the settings and the recording itself,
// equal an unbroken run's.
TEST(Resume, ATournamentLeftMidRoundAndTakenUpEndsAsAnUnbrokenOne) {
  Settings_Record settings;
  settings.steepness = 20;
  settings.initial_cash = 3000;
  const std::string whole_dir = Test_Run_Dir() + "/whole", broken_dir = Test_Run_Dir() + "/broken";

  Next_Settings() = settings;
  const Game_Run whole = Run_Game_With(Options(Until_Left + After_Left, 7), "whole", true, Write_Next_Settings);
  ASSERT_EQ(whole.status, 0);
  EXPECT_EQ(State_Value(whole.Read("bye.txt"), "GameNumber"), "4");  // three rounds played
  ASSERT_NE(File_Text(whole_dir + "/last.ordnax-replay").find("#! won"), std::string::npos);

  const Game_Run left = Run_Game_With(Options(Until_Left + "quit\n", 7), "broken", true, Write_Next_Settings);
  ASSERT_EQ(left.status, 0);
  EXPECT_EQ(State_Value(left.Read("r2mid.txt"), "GameNumber"), "2");
  const std::string kept = File_Text(broken_dir + "/last.ordnax-replay");
  EXPECT_EQ(kept.find("#! won"), std::string::npos);

  // The player changes the settings before taking the tournament up; the seed given is another.
  Next_Settings().gravity = 3.0f;
  Next_Settings().initial_cash = 90000;
  Write_Next_Settings(broken_dir);
  Next_Settings() = Settings_Record{};
  fs::remove(broken_dir + "/r2mid.txt");  // written before the cut only
  Headless_Options resume = Options(After_Left, 1);
  resume.resume = true;
  resume.trace_file = Test_Run_Dir() + "/resumed-trace.txt";
  const Game_Run resumed = Run_Game_With(resume, "broken", false);
  ASSERT_EQ(resumed.status, 0);
  EXPECT_NE(File_Text(resume.trace_file).find("resumed at read "), std::string::npos);
  EXPECT_EQ(File_Text(broken_dir + "/last.ordnax-replay").rfind(kept.substr(0, kept.rfind("#@ ")), 0), 0u)
      << "the new recording begins with the left one";

  fs::remove(whole_dir + "/r2mid.txt");
  std::size_t compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(whole_dir)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), whole_dir);
    const fs::path other = broken_dir / relative;
    ASSERT_TRUE(fs::exists(other)) << relative;
    EXPECT_TRUE(File_Text(entry.path()) == File_Text(other)) << relative << " differs";
    ++compared;
  }
  std::size_t broken_files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(broken_dir)) broken_files += entry.is_regular_file();
  EXPECT_EQ(broken_files, compared);
  EXPECT_TRUE(whole.frame == resumed.frame && whole.palette == resumed.palette && whole.console == resumed.console);
}
