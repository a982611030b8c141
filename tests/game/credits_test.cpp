// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "harness.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/input.h"
#include "screens/credits.h"
#include "sound/sound.h"

namespace {
void Credits_Then_Next_Key() {
  Assign_Defaults();
  Set_Graphics_Mode();
  Load_Font();
  Show_Credits();
  QuitFlag = 1;  // back from the credits
  WinnerName = Read_Key();  // whatever the credits left behind
}

void Goodbye() {
  Assign_Defaults();
  Init_SndSrv();
  Set_Graphics_Mode();
  Show_Exit_Screen();
}


// The pixels of the five rows a text at top row y covers.
std::vector<std::uint8_t> Band(const std::uint8_t* frame, int y) {
  return {frame + (y + 1) * 320, frame + (y + 6) * 320};
}

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}
}  // namespace

TEST(Credits, AnyKeyLeavesAndIsTakenWithIt) {
  for (const char* key : {"Up", "Esc", "Enter", "q"}) {
    SCOPED_TRACE(key);
    const Game_Run run = Run_Game(std::string("key ") + key + "\nstate back.txt\n", Credits_Then_Next_Key);
    EXPECT_EQ(run.status, 0);
    // The state written at the next wait for a key: the credits had returned and left nothing.
    EXPECT_EQ(State_Value(run.Read("back.txt"), "QuitFlag"), "1");
  }
}

TEST(Credits, LinesSitInTheirRowsInTheirColours) {
  const Game_Run run = Run_Game("dump c.dmp\nkey Esc\n", Credits_Then_Next_Key);
  ASSERT_EQ(run.status, 0);
  const std::string dump = run.Read("c.dmp");
  ASSERT_EQ(dump.size(), 64000u + 768u);
  const auto* shown = reinterpret_cast<const std::uint8_t*>(dump.data());

  // The fixed lines, against the same texts drawn alone on the panel face.
  struct Fixed {
    int y, colour;
    const char* text;
  };
  const Fixed fixed[] = {{10, 4, "O R D N A X"},
                         {20, 15, "VERSION 1.1"},
                         {60, 15, "CREDIT GOES TO THE FOLLOWING PEOPLE:"},
                         {100, 15, "THE PEOPLE WHO WROTE THE MODS"},
                         {110, 15, "SOMEBODY I DONT KNOW ABOUT FOR HIS GIF LOADER"},
                         {140, 15, "FOUND ANY BUGS? MAIL THEM TO:"},
                         {170, 15, "I GUESS THAT'S ABOUT IT"},
                         {180, 15, "SEE YA!"}};
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(f.text);
    Set_Graphics_Mode();
    Draw_Panel(0, 0, 319, 199);
    Draw_Text_Centred(f.text, f.y, f.colour);
    EXPECT_TRUE(Band(shown, f.y) == Band(Host_Frame(), f.y));
  }

  // Our own lines (byline, thanks, address) are there and fit: a line too long for the screen
  // would be pushed onto the panel's edge columns.
  const int own[] = {30, 80, 90, 120, 150};
  for (int y : own) {
    SCOPED_TRACE(y);
    int text = 0;
    for (int r = y + 1; r <= y + 5; ++r) {
      for (int x = 0; x < 320; ++x) text += shown[r * 320 + x] == 15;
      EXPECT_NE(shown[r * 320], 15);
      EXPECT_NE(shown[r * 320 + 319], 15);
    }
    EXPECT_GT(text, 0);
  }

  // Nothing else: outside the thirteen lines the panel is bare.
  std::vector<bool> line_row(200, false);
  for (int y : {10, 20, 30, 60, 80, 90, 100, 110, 120, 140, 150, 170, 180})
    for (int r = y + 1; r <= y + 5; ++r) line_row[static_cast<std::size_t>(r)] = true;
  Set_Graphics_Mode();
  Draw_Panel(0, 0, 319, 199);
  for (int r = 0; r < 200; ++r)
    if (!line_row[static_cast<std::size_t>(r)]) {
      EXPECT_TRUE(std::equal(shown + r * 320, shown + (r + 1) * 320, Host_Frame() + r * 320)) << r;
    }
}

TEST(ExitScreen, SaysGoodbyeOnTheConsoleAfterTheServerIsClosedAndEndsOnAKey) {
  const Game_Run run = Run_Game("console waiting.txt\nkey Up\n", Goodbye);
  EXPECT_EQ(run.status, 0);
  // The game ended itself: the final files are written only then.
  EXPECT_FALSE(run.Read("final-state.txt").empty());

  // The screen is complete while it waits for the key.
  const std::vector<std::string> rows = Lines(run.Read("waiting.txt"));
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows, run.console);
  struct Row {
    int row;
    const char* text;
  };
  const Row fixed[] = {{6, "O R D N A X"}, {8, "Version 1.1"}, {14, "Thanks for playing!"}, {16, "Press any key..."}};
  for (const Row& r : fixed) {
    const std::string& line = rows[static_cast<std::size_t>(r.row - 1)];
    EXPECT_EQ(Trim(line), r.text) << r.row;
    // Centred: as many blanks on the left as on the right, give or take one.
    const auto left = static_cast<int>(line.find_first_not_of(' '));
    const auto right = static_cast<int>(line.size() - 1 - line.find_last_not_of(' '));
    EXPECT_LE(std::abs(left - right), 1) << r.row;
  }
  EXPECT_NE(rows[9].find("example.org"), std::string::npos);   // the byline with the address
  EXPECT_NE(rows[11].find("https://"), std::string::npos);     // the web site
  for (int r : {1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25})
    EXPECT_EQ(Trim(rows[static_cast<std::size_t>(r - 1)]), "") << r;
  for (const std::string& a : Lines(run.Read("waiting.txt.attr")))
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) ASSERT_EQ(a.substr(i, 2), "07");

  // The closing code is the last the server hears, and the only one.
  const std::vector<std::string> trace = Lines(run.Read("trace.txt"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "mailbox 55");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "mailbox 55"), 1);
}
