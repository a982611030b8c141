// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/state.h"
#include "harness.h"
#include "host/console_grid.h"
#include "host/host.h"
#include "host/host_headless.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/input.h"
#include "screen/text.h"

namespace fs = std::filesystem;

namespace {
// A font record: the code and 25 cells, column by column.
void Add_Record(std::vector<unsigned char>& file, int code, const char* rows[5], int set_value = 1) {
  file.push_back(static_cast<unsigned char>(code));
  // Columns form the outer loop, so cell (c, r) starts at byte 1 + 2 * (c * 5 + r) of a record,
  // and a record is 1 + 25 * 2 = 51 bytes long.
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 5; ++r) {
      const int v = rows[r][c] == '#' ? set_value : 0;
      // Each cell is a 16-bit number, low byte first: 2 becomes 02 00 and -1 becomes FF FF.
      file.push_back(static_cast<unsigned char>(v & 0xFF));
      file.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    }
  }
}

const char* A_Rows[5] = {".###.", "#...#", "#####", "#...#", "#...#"};
const char* Bar_Rows[5] = {"#....", "#....", "#....", "#....", "#...."};

// Gives each test an empty run directory and makes it the current one, because Load_Font takes no
// path and finds its file from there. These tests draw straight on the host's screen, without
// Run_Game.
class Font : public ::testing::Test {
 protected:
  fs::path dir, previous;
  void SetUp() override {
    Assign_Defaults();
    Set_Graphics_Mode();
    dir = Test_Run_Dir();
    // A font left by an earlier run would otherwise be loaded by the test that expects none.
    fs::remove_all(dir);
    fs::create_directories(dir / "DATA" / "MISC");
    previous = fs::current_path();
    fs::current_path(dir);
  }
  // The current directory belongs to the whole process, so later tests would inherit this one.
  void TearDown() override { fs::current_path(previous); }
  void Write_Font(const std::vector<unsigned char>& bytes) {
    std::ofstream(dir / "DATA" / "MISC" / "ORDNAX.FNT", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Counts over the whole 320 by 200 screen, so stray pixels anywhere spoil an expected number.
  static int Count(int colour) {
    int n = 0;
    for (int i = 0; i < 64000; ++i) n += Host_Frame()[i] == colour;
    return n;
  }
};
}  // namespace

TEST_F(Font, OneRecordDefinesOneCharacter) {
  std::vector<unsigned char> file;
  Add_Record(file, 65, A_Rows);
  file.push_back(0);
  Add_Record(file, 66, A_Rows);  // after the end mark: never read
  Write_Font(file);
  Load_Font();
  // A glyph's cells start one pixel right of and below the text position, so text at 100, 50 has
  // its first cell at 101, 51.
  Draw_Text("AB", 100, 50, 15);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      EXPECT_EQ(Read_Point(101 + c, 51 + r), A_Rows[r][c] == '#' ? 15 : 0) << c << "," << r;
  EXPECT_EQ(Count(15), 14);  // the A's pixels and nothing for B
}

TEST_F(Font, OnlyCellsHoldingOneAreSet) {
  std::vector<unsigned char> file;
  // Neither 2 nor -1 may count as set. A loader testing for "not zero" would fail on both, and one
  // testing the lowest bit would fail on -1.
  Add_Record(file, 'X', Bar_Rows, 2);
  Add_Record(file, 'Y', Bar_Rows, -1);
  Add_Record(file, 'Z', Bar_Rows, 1);
  file.push_back(0);
  Write_Font(file);
  Load_Font();
  Draw_Text("XYZ", 0, 0, 15);
  EXPECT_EQ(Count(15), 5);
  EXPECT_EQ(Read_Point(13, 1), 15);  // the Z, two cells along
}

TEST_F(Font, DamagedFilesNeverCrash) {
  // Missing file, empty file, a record above 128 (skipped whole), a record cut short.
  Load_Font();
  Draw_Text("A", 10, 10, 15);
  EXPECT_EQ(Count(15), 0);
  Write_Font({});
  Load_Font();

  std::vector<unsigned char> file;
  // All 51 bytes must be passed over, or the records for A and B would be read out of step.
  Add_Record(file, 200, A_Rows);
  Add_Record(file, 'A', A_Rows);
  Add_Record(file, 'B', A_Rows);
  // Ten bytes are the last five cells, so B lacks only its final column, yet nothing of it may be
  // drawn.
  file.resize(file.size() - 10);
  Write_Font(file);
  Load_Font();
  Draw_Text("AB\xC8", 10, 10, 15);
  EXPECT_EQ(Count(15), 14);  // the A alone
}

TEST_F(Font, TextAtTheRightEdgePilesUpOnTheLastColumn) {
  std::vector<unsigned char> file;
  Add_Record(file, 'A', A_Rows);
  file.push_back(0);
  Write_Font(file);
  Load_Font();
  Draw_Text("A", 318, 0, 15);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 319; ++x) ASSERT_NE(Read_Point(x, y), 15) << x << "," << y;
  // The A's top row is empty in its first column, the only one that belongs at x 319. This pixel
  // can come only from the columns beyond the edge, held at 319.
  EXPECT_EQ(Read_Point(319, 1), 15);
}

TEST_F(Font, CentringOnScreenAndConsole) {
  std::vector<unsigned char> file;
  Add_Record(file, 'A', Bar_Rows);
  file.push_back(0);
  Write_Font(file);
  Load_Font();
  // The start is 159 - 3 * 10 = 129, and the bar is in the glyph's first column, at 130. The tenth
  // character lies 9 * 6 = 54 pixels further on.
  Draw_Text_Centred("AAAAAAAAAA", 186, 15);  // ten characters start at x = 129
  EXPECT_EQ(Read_Point(130, 187), 15);
  EXPECT_EQ(Read_Point(129, 187), 0);
  EXPECT_EQ(Read_Point(130 + 54, 191), 15);

  Set_Text_Mode();
  // The columns fit 41 less half the length, with halves going to the even number: 35.5 gives 36,
  // but 34.5 below gives 34.
  Print_Centred(3, "Version 1.1");    // 11 characters: column 36
  Print_Centred(4, "O R D N A X 1");  // 13 characters: column 34
  Print_Centred(5, "ab");             // 41 - 1 = 40
  const std::string text = Headless_Console().Text();
  // Text() gives each row 81 characters, 80 cells and a line end. Rows and columns count from 1
  // when printing, so row 3, column 36 is at 2 * 81 + 35.
  EXPECT_EQ(text.substr(2 * 81 + 35, 11), "Version 1.1");
  EXPECT_EQ(text.substr(3 * 81 + 33, 13), "O R D N A X 1");
  EXPECT_EQ(text.substr(4 * 81 + 39, 2), "ab");
  EXPECT_EQ(Headless_Console().row, 5);  // the cursor moved to the next line
}

namespace {
void Panel_And_Text() {
  Assign_Defaults();
  Set_Graphics_Mode();
  Load_Font();
  // The panel covers the full screen, so every pixel has a known expected value.
  Draw_Panel(0, 0, 319, 199);
  Draw_Text_Centred("O R D N A X", 90, Colour_Title);
  Draw_Text_Centred("PRESS ANY KEY", 110, Colour_Text);
  Wait_Key();
}
}  // namespace

// A panel with text, drawn by the game's routines, checked pixel by pixel against the panel's
// bevel and the glyphs of the shipped font file.
TEST(Screen, PanelAndTextPixelByPixel) {
  const Game_Run run = Run_Game("key Enter\n", Panel_And_Text);
  ASSERT_EQ(run.status, 0);

  std::ifstream font(run.dir + "/DATA/MISC/ORDNAX.FNT", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(font)), std::istreambuf_iterator<char>());
  // Decodes the font file independently of Load_Font, so the two can be compared. It stops at a
  // zero code or a record cut short, and a cell is set only when its low byte is 1 and its high
  // byte 0.
  auto set = [&](unsigned char ch, int c, int r) {
    for (std::size_t at = 0; at + 51 <= bytes.size() && bytes[at]; at += 51)
      if (bytes[at] == ch) return bytes[at + 1 + 2 * (c * 5 + r)] == 1 && bytes[at + 2 + 2 * (c * 5 + r)] == 0;
    return false;
  };
  std::vector<int> expected(64000, 27);
  for (int x = 0; x < 320; ++x) expected[x] = 31, expected[199 * 320 + x] = 22;
  for (int y = 0; y < 200; ++y) expected[y * 320] = 31, expected[y * 320 + 319] = 22;
  // The two corners where light and dark edges meet have their own colour. This must follow the
  // loops, which write both corners.
  expected[319] = 26, expected[199 * 320] = 26;
  auto text = [&](const std::string& s, int y, int colour) {
    // The same centring as the game's: 11 characters start at x 126, 13 at x 120.
    const int x0 = 159 - 3 * static_cast<int>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
      for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
          if (set(static_cast<unsigned char>(s[i]), c, r)) expected[(y + 1 + r) * 320 + x0 + 6 * static_cast<int>(i) + 1 + c] = colour;
  };
  text("O R D N A X", 90, 4);
  text("PRESS ANY KEY", 110, 15);
  // Counting the differences gives one failure instead of up to 64000.
  int wrong = 0;
  for (int i = 0; i < 64000; ++i) wrong += run.frame[static_cast<std::size_t>(i)] != expected[static_cast<std::size_t>(i)];
  EXPECT_EQ(wrong, 0);
  // With an empty font both pictures would lack the text and still agree.
  EXPECT_GT(std::count(run.frame.begin(), run.frame.end(), 15), 40);  // the font really drew
}
