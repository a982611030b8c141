// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/state.h"
#include "data/text_lists.h"
#include "harness.h"

// The loaders run inside the headless game, in a run directory whose DATA\TXT files the
// `prepare` step replaces with each case's bytes.
namespace {
// Run_Game takes its prepare step as a plain function, so the case travels to Write_Case_File
// through these two globals. Set both before each run that uses it; they keep the previous case's
// values until then.
std::string file_name;   // under DATA/TXT
std::string file_bytes;

void Write_Case_File(const std::string& dir) {
  // Opening the stream empties the shipped file, and binary mode writes the CR and LF bytes
  // exactly as given. The temporary stream closes at the end of the statement, so the file is
  // complete before the game loads it.
  std::ofstream(dir + "/DATA/TXT/" + file_name, std::ios::binary) << file_bytes;
}

// All the lists are loaded though a case replaces one file, so a test can also check that the
// others still hold their shipped contents.
void Load_All() {
  Assign_Defaults();
  Load_Taunts();
  Load_Names();
  Load_WeaponInfo();
}

// Copies the list the last run left in the game's state, counting from 1. Comparing whole vectors
// checks the count and the order along with the text.
std::vector<std::string> Taunts() {
  std::vector<std::string> v;
  for (int i = 1; i <= TauntCount; ++i) v.push_back(TauntText(i));
  return v;
}

std::vector<std::pair<std::string, long>> Weapons() {
  std::vector<std::pair<std::string, long>> v;
  for (int i = 1; i <= WeaponCount; ++i) v.emplace_back(WeaponName(i), WeaponPrice(i));
  return v;
}

// A console row as the harness returns it, padded with blanks to 80 cells. The text must not
// exceed 80 characters, or the unsigned subtraction wraps and the string constructor throws.
std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
}  // namespace

// CR LF counts as one end, but CR CR LF as two: "B\r\r\n" gives "B" and then an empty line. A lone
// line end is one empty line, whereas an empty file has no lines. What an over-long line has past
// 255 characters is dropped and does not spill into the next entry.
TEST(TextLists, LinesEndAtCrLfLfOrCrAndAFinalLineNeedsNoEnd) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF, an empty line kept", "ONE\r\n\r\nTHREE\r\n", {"ONE", "", "THREE"}},
      {"LF alone", "ONE\nTWO\n", {"ONE", "TWO"}},
      {"CR alone", "ONE\rTWO\r", {"ONE", "TWO"}},
      {"no final line end", "ONE\r\nTWO", {"ONE", "TWO"}},
      {"mixed ends, blank lines", "A\n\r\nB\r\r\n", {"A", "", "B", ""}},
      {"a lone line end", "\r\n", {""}},
      {"empty file", "", {}},
      {"bytes above 127 and blanks kept", " CAF\xC9 \xFF\r\n", {" CAF\xC9 \xFF"}},
      {"a byte order mark first", "\xEF\xBB\xBFHI\r\n", {"HI"}},
      {"Ctrl+Z ends the file", "HI\r\n\x1AJUNK\r\n", {"HI"}},
      {"an over-long line keeps 255", std::string(300, 'X') + "\r\nNEXT", {std::string(255, 'X'), "NEXT"}},
  };
  for (const auto& c : cases) {
    file_name = "TAUNTS.TXT", file_bytes = c.bytes;
    const Game_Run run = Run_Game("", Load_All, Write_Case_File);
    ASSERT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(Taunts(), c.lines) << c.what;
    EXPECT_EQ(DeathTauntCount, 50) << c.what;  // the shipped second file, untouched
  }
}

// A first run without a prepare step records the shipped counts. Each file in turn then gets 513
// lines, one more than a list takes, and only its own count may move.
TEST(TextLists, EachFileFillsItsOwnListUpTo512Lines) {
  // Reads the counts when called, so it gives fresh values after each run. Its order must match
  // names and lists below, because k indexes all three.
  const auto counts = [] { return std::vector<int>{TauntCount, DeathTauntCount, NameCount}; };
  ASSERT_EQ(Run_Game("", Load_All).status, 0);
  const std::vector<int> shipped = counts();
  std::string many;
  for (int i = 1; i <= 513; ++i) many += "LINE " + std::to_string(i) + "\r\n";
  const char* names[] = {"TAUNTS.TXT", "DTAUNTS.TXT", "NAMES.TXT"};
  // Pointers to the accessors, which fit in one array because they share the type of TauntText.
  const decltype(TauntText)* lists[] = {&TauntText, &DeathTaunt, &NameList};
  for (std::size_t k = 0; k < 3; ++k) {
    file_name = names[k], file_bytes = many;
    ASSERT_EQ(Run_Game("", Load_All, Write_Case_File).status, 0) << names[k];
    // Copied anew on each pass, so the 512 set for one file does not carry over to the next.
    std::vector<int> want = shipped;
    want[k] = 512;  // the 513th line is not read; the other two lists are the shipped ones
    EXPECT_EQ(counts(), want) << names[k];
    EXPECT_EQ((*lists[k])(1), "LINE 1") << names[k];
    EXPECT_EQ((*lists[k])(512), "LINE 512") << names[k];
  }
}

// Names and prices alternate, whichever separator stands between them. Blank lines are skipped
// before a name, and a final comma or line end starts no further weapon. A price is read as far as
// it is a number: "12.5" gives 12, "300 EACH" gives 300 and "CHEAP" gives 0, while 99999999999
// stops at 2147483647.
TEST(TextLists, WeaponFieldsAreSeparatedByCommasAndLineEnds) {
  using W = std::vector<std::pair<std::string, long>>;
  const struct {
    const char* what;
    std::string bytes;
    W weapons;
  } cases[] = {
      {"name, comma, price", "LASER,400\r\n", {{"LASER", 400}}},
      {"name and price on lines of their own", "LASER\r\n400\r\n", {{"LASER", 400}}},
      {"blanks around fields, no final end", "   LASER  ,   400", {{"LASER", 400}}},
      {"a quoted name holds commas and blanks", "\"BIG, BAD \",1500\r\n\" X\" , 7\r\n", {{"BIG, BAD ", 1500}, {" X", 7}}},
      {"text after a closing quote is ignored", "\"Q\"JUNK,5\r\n", {{"Q", 5}}},
      {"an unclosed quote ends with its line", "\"OPEN\r\n5\r\n", {{"OPEN", 5}}},
      {"blank lines between weapons", "\r\nA,1\r\n\r\n   \r\nB,2\r\n\r\n", {{"A", 1}, {"B", 2}}},
      {"LF and CR line ends", "A,1\nB,2\rC,3", {{"A", 1}, {"B", 2}, {"C", 3}}},
      {"commas alone separate weapons", "A,1,B,2,", {{"A", 1}, {"B", 2}}},
      {"an empty name", ",9\r\n", {{"", 9}}},
      {"odd prices", "A,CHEAP\r\nB,12.5\r\nC,-40\r\nD,99999999999\r\nE,300 EACH\r\nF,\r\n",
       {{"A", 0}, {"B", 12}, {"C", -40}, {"D", 2147483647}, {"E", 300}, {"F", 0}}},
      {"empty file", "", {}},
      {"Ctrl+Z ends the list", "A,1\r\n\x1A" "B\r\n", {{"A", 1}}},
  };
  for (const auto& c : cases) {
    file_name = "WEAPONS.TXT", file_bytes = c.bytes;
    const Game_Run run = Run_Game("", Load_All, Write_Case_File);
    ASSERT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(Weapons(), c.weapons) << c.what;
  }
}

// Reading beyond weapon 32 would show twice: in the count, and in the last line, whose missing
// price would end the run with status 1.
TEST(TextLists, AWeaponListKeepsItsFirst32Weapons) {
  // The bytes must be cleared because the loop appends and the global may still hold another
  // test's file.
  file_name = "WEAPONS.TXT", file_bytes.clear();
  for (int i = 1; i <= 33; ++i) file_bytes += "W" + std::to_string(i) + "," + std::to_string(i * 10) + "\r\n";
  file_bytes += "NO PRICE\r\n";  // never read
  ASSERT_EQ(Run_Game("", Load_All, Write_Case_File).status, 0);
  // Must hold before the next line, since back() on an empty vector is undefined.
  ASSERT_EQ(WeaponCount, 32);
  EXPECT_EQ(Weapons().back(), (std::pair<std::string, long>("W32", 320)));
}

TEST(TextLists, ShippedListsFitTheScreen) {
  ASSERT_EQ(Run_Game("", Load_All).status, 0);
  EXPECT_GE(TauntCount, 40);
  EXPECT_GE(DeathTauntCount, 40);
  EXPECT_GE(NameCount, 60);
  // Stops the test on a wrong count, because the price comparison at the end needs weapons 1 to 4
  // to exist.
  ASSERT_EQ(WeaponCount, 19);
  // A taunt is shown as "NAME: TAUNT" across the 53 cells of the status bar.
  for (int i = 1; i <= TauntCount; ++i) EXPECT_LE(TauntText(i).size(), 35u) << TauntText(i);
  for (int i = 1; i <= DeathTauntCount; ++i) EXPECT_LE(DeathTaunt(i).size(), 35u) << DeathTaunt(i);
  // With 16 for the name, 2 for ": " and 35 for the taunt, the status bar's 53 cells are exactly
  // filled.
  for (int i = 1; i <= NameCount; ++i) EXPECT_LE(NameList(i).size(), 16u) << NameList(i);
  for (int i = 1; i <= WeaponCount; ++i) {
    // The shop draws names from x 20 at 6 pixels a character, so 18 characters end at x 128, and
    // prices are right-aligned to x 180.
    EXPECT_LE(WeaponName(i).size(), 18u) << WeaponName(i);  // clear of the shop's price column
    EXPECT_GT(WeaponPrice(i), 0) << WeaponName(i);
  }
  for (int i = 1; i < 4; ++i) EXPECT_LT(WeaponPrice(i), WeaponPrice(i + 1)) << "shields rise in price";
}

namespace {
// Takes a file or a whole directory tree, and a path that does not exist is no error.
void Remove(const std::string& path) { std::filesystem::remove_all(path); }
}  // namespace

// These cases run the game's own start-up instead of Load_All. Besides deleting files, they put a
// plain file where the directory should be and a directory where a file should be, as each gives
// its own message.
TEST(TextLists, AMissingFileOrPriceEndsTheStartUpWithItsMessage) {
  const struct {
    void (*prepare)(const std::string& dir);
    // Counted from 0. The message stands one row lower for each loader that finished before the
    // failing one: 10 for the taunts, 11 for the names, 12 for the weapons.
    std::size_t row;
    const char* line;
  } cases[] = {
      {[](const std::string& d) { Remove(d + "/DATA/TXT/TAUNTS.TXT"); }, 10,
       "Load_Taunts: File not found: DATA\\TXT\\TAUNTS.TXT"},
      {[](const std::string& d) { Remove(d + "/DATA/TXT/DTAUNTS.TXT"); }, 10,
       "Load_Taunts: File not found: DATA\\TXT\\DTAUNTS.TXT"},
      {[](const std::string& d) { Remove(d + "/DATA/TXT"); }, 10, "Load_Taunts: Path not found: DATA\\TXT\\TAUNTS.TXT"},
      {[](const std::string& d) { Remove(d + "/DATA/TXT"), std::ofstream(d + "/DATA/TXT"); }, 10,
       "Load_Taunts: File cannot be opened: DATA\\TXT\\TAUNTS.TXT (Not a directory)"},
      {[](const std::string& d) { Remove(d + "/DATA/TXT/NAMES.TXT"), std::filesystem::create_directory(d + "/DATA/TXT/NAMES.TXT"); },
       11, "Load_Names: File cannot be read: DATA\\TXT\\NAMES.TXT"},
      {[](const std::string& d) { Remove(d + "/DATA/TXT/NAMES.TXT"); }, 11,
       "Load_Names: File not found: DATA\\TXT\\NAMES.TXT"},
      {[](const std::string& d) { Remove(d + "/DATA/TXT/WEAPONS.TXT"); }, 12,
       "Load_WeaponInfo: File not found: DATA\\TXT\\WEAPONS.TXT"},
      {[](const std::string& d) { std::ofstream(d + "/DATA/TXT/WEAPONS.TXT", std::ios::binary) << "A,1\r\nLASER\r\n\r\n"; },
       12, "Load_WeaponInfo: Input past end of file: DATA\\TXT\\WEAPONS.TXT (no price)"},
      {[](const std::string& d) { std::ofstream(d + "/DATA/TXT/WEAPONS.TXT", std::ios::binary) << "A,1,LASER,"; }, 12,
       "Load_WeaponInfo: Input past end of file: DATA\\TXT\\WEAPONS.TXT (no price)"},
  };
  for (const auto& c : cases) {
    const Game_Run run = Run_Game("key Enter\n", nullptr, c.prepare);
    EXPECT_EQ(run.status, 1) << c.line;
    // Checked first, since the next lines index the rows directly.
    ASSERT_EQ(run.console.size(), 25u);
    EXPECT_EQ(run.console[c.row], Row(c.line));
    EXPECT_EQ(run.console[c.row + 1], Row("")) << c.line;  // the start-up went no further
  }
}
