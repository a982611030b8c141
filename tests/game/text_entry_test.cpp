// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"
#include "harness.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screens/text_entry.h"

// The field reads typed keys, so it runs inside the headless game with a script of keys.
namespace {
constexpr int X = 113, Y = 85, Colour = Colour_Text, Background = Colour_Panel_Face;
constexpr int Marker = Colour_Title;

int max_length = 16;
std::string typed;
std::vector<std::uint8_t> seen, expected;

std::vector<std::uint8_t> Frame() { return std::vector<std::uint8_t>(Host_Frame(), Host_Frame() + 64000); }

// A face of the background colour with markers just outside every box the field may clear:
// left of it, above, below, and past the widest 16-character field.
void Face() {
  Fill_Box(0, 0, 319, 199, Background);
  for (const auto& [x, y] : {std::pair{X - 1, Y + 2}, {X + 3, Y - 1}, {X + 3, Y + 6}, {X + 6 * 16 + 13, Y + 2}}) {
    Integer px = static_cast<Integer>(x), py = static_cast<Integer>(y);
    Plot_Pixel(px, py, Marker);
  }
}

void Field() {
  Assign_Defaults();
  Set_Graphics_Mode();
  Load_Font();
  Face();
  typed = "OLD TEXT";  // discarded: the field always starts empty
  Enter_Text(max_length, Colour, X, Y, typed, Background);
  seen = Frame();
  // What the screen must show: the text and its cursor as if drawn once on a clean face.
  Face();
  Draw_Text(typed + "_", X, Y, Colour);
  expected = Frame();
}
}  // namespace

TEST(TextEntry, KeysEditTheTextAndTheScreenShowsExactlyTheTextAndCursor) {
  const struct {
    const char* what;
    const char* script;
    int max_length;
    std::string text;
  } cases[] = {
      {"Enter at once", "key Enter\n", 16, ""},
      {"Backspace on an empty field", "key Backspace\nkey Backspace\nkey A\nkey Enter\n", 16, "A"},
      {"Backspace takes only the last blank", "type A B \nkey Backspace\nkey Enter\n", 16, "A B"},
      {"lower case becomes capitals", "type ordnax 7?z\nkey Enter\n", 16, "ORDNAX 7?Z"},
      {"the cap, then Backspace and a new character", "type ABCDEFGHIJKLMNOPQR\nkey Backspace\nkey z\nkey Y\nkey Enter\n",
       16, "ABCDEFGHIJKLMNOZ"},
      {"cash field of five", "type 1234567\nkey Enter\n", 5, "12345"},
      {"extended keys ignored", "key Up\nkey X\nkey Left\nkey F1\nkey ShiftTab\nkey Down\nkey Right\nkey Enter\n", 16, "X"},
      {"Esc and Tab are stored", "key Esc\nkey Q\nkey Tab\nkey Enter\n", 16, "\x1bQ\t"},
      {"characters above 128 kept", "type \xE9\xFFZ\nkey Enter\n", 16, "\xE9\xFFZ"},
      {"a full field ignores Esc too", "type ABCDE\nkey Esc\nkey Backspace\nkey Backspace\nkey Enter\n", 5, "ABC"},
  };
  for (const auto& c : cases) {
    max_length = c.max_length;
    const Game_Run run = Run_Game(c.script, Field);
    ASSERT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(typed, c.text) << c.what;
    EXPECT_TRUE(seen == expected) << c.what << ": the screen is not the text and cursor alone";
  }
}

TEST(TextEntry, EachKeyRedrawsAtOnce) {
  // Mid-entry, after "AB" and a Backspace, only "A_" is on the face.
  max_length = 16;
  const Game_Run run = Run_Game("type AB\nkey Backspace\ndump mid.bin\nkey Enter\n", Field);
  ASSERT_EQ(run.status, 0);
  const std::string mid = run.Read("mid.bin");
  ASSERT_EQ(mid.size(), 64000u + 768u);
  EXPECT_TRUE(std::vector<std::uint8_t>(mid.begin(), mid.begin() + 64000) == expected);
  EXPECT_EQ(typed, "A");
}
