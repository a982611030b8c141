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
// AL against a GUNNER, three rounds: AL buys three of the big red button (a blast on its own
// tank), fires two shots a round with held arrows and presses it. The script is cut after
// round 2's first shots, with the computer's turns between them.
const std::string Until_Left = R"(key Enter
key Enter
# NEW TOURNAMENT; GAMES from 10 down to 3; START GAME
key Enter
key Down
key Down
key Down
key Left
key Left
key Left
key Left
key Left
key Left
key Left
key Down
key Down
key Enter
# AL, and a GUNNER with a random name
type AL
key Enter
key Right
key Right
key Enter
# AL buys two of weapon 10 (a blast centred on its own tank)
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Down
key Right
key Right
key Right
key Enter
state shop.txt
idle 400
# Round 1: two shots each, then AL presses the big red button
hold Down 6
hold Right 40
key Space
idle 400
hold Down 3
hold Left 8
key Space
idle 400
state r1mid.txt
key x
idle 200
key Space
idle 100
key Space
idle 100
key Space
idle 100
key Space
idle 100
state r1.txt
# The shop: AL leaves, the computer shops
key Enter
idle 400
# Round 2
hold Down 6
hold Right 40
key Space
idle 400
hold Down 3
hold Left 8
key Space
idle 400
state r2mid.txt
)";
const std::string After_Left = R"(hold Down 6
hold Right 40
key Space
idle 400
hold Down 3
hold Left 8
key Space
idle 400
key x
idle 200
key Space
idle 100
key Space
idle 100
key Space
idle 100
key Space
idle 100
state r2.txt
key Enter
idle 400
# Round 3
hold Down 6
hold Right 40
key Space
idle 400
hold Down 3
hold Left 8
key Space
idle 400
key x
idle 200
key Space
idle 100
key Space
idle 100
key Space
idle 100
key Space
idle 100
state r3.txt
# The winner; BACK TO MAIN MENU, QUIT, and the goodbye screen's key
key Space
idle 100
key Up
key Enter
key Down
key Down
key Down
key Down
key Enter
state bye.txt
key Enter
)";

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
