// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battlefield/status_bar.h"
#include "core/state.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"

namespace {
class StatusBar : public ::testing::Test {
 protected:
  void SetUp() override {
    Assign_Defaults();
    Set_Graphics_Mode();
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(ORDNAX_DATA_DIR).parent_path());
    Load_Font();  // the shipped font
    std::filesystem::current_path(here);
    Fill_Box(0, 0, 319, 199, Colour_Sky);
    CurrentPlayer = 1;
    PlayerName(1) = "AL";
    TankX(1) = 100;
    TankY(1) = 100;
    TankModel(1) = 1;
  }
  // The pixels of a text drawn alone at (x, y), as a set of offsets from (x, y).
  static std::vector<std::pair<int, int>> Glyph_Pixels(const std::string& text) {
    std::vector<std::uint8_t> saved(Host_Frame(), Host_Frame() + 64000);
    Fill_Box(0, 0, 319, 199, 0);
    Draw_Text(text, 100, 100, 1);
    std::vector<std::pair<int, int>> out;
    for (int y = 95; y < 110; ++y)
      for (int x = 95; x < 200; ++x)
        if (Host_Frame()[y * 320 + x] == 1) out.push_back({x - 100, y - 100});
    std::copy(saved.begin(), saved.end(), Host_Frame());
    return out;
  }
  static bool Shows(const std::string& text, int x, int y) {
    const auto pixels = Glyph_Pixels(text);
    if (pixels.empty()) return false;
    for (auto [dx, dy] : pixels)
      if (Host_Frame()[(y + dy) * 320 + x + dx] != 15) return false;
    return true;
  }
};
}  // namespace

TEST_F(StatusBar, ShowsTheWeaponTheUnitsAndTheWind) {
  Wind = -7;
  Draw_Status_Bar();
  EXPECT_TRUE(Shows("STANDARD CANNON", 140, 189));
  EXPECT_TRUE(Shows("UNLIMITED", 256, 189));
  EXPECT_TRUE(Shows("-7", 100, 189));
  EXPECT_TRUE(Shows("PLAYER 1", 0, 0));
  EXPECT_TRUE(Shows("AL", 0, 10));

  WeaponCount = 3;
  WeaponName(3) = "BIG ONE";
  CurrentWeapon = 3;
  Inventory(1, 3) = 12;
  Wind = 0;
  Draw_Status_Bar();
  EXPECT_TRUE(Shows("BIG ONE", 140, 189));
  EXPECT_TRUE(Shows(" 12", 250, 189));  // the digits start at 256, under "LEFT:"
  EXPECT_TRUE(Shows("0", 100, 189));
}

TEST_F(StatusBar, ChangingTheAngleLeavesNothingBehind) {
  Fill_Box(90, 110, 120, 120, Colour_Land);
  Draw_Status_Bar();
  TankAngle(1) = 175;
  std::vector<std::uint8_t> before(Host_Frame(), Host_Frame() + 64000);
  Draw_Aim();
  Host_Frame()[(100 - 2) * 320 + 100 - 2] = 77;  // e.g. a shield dot inside the saved area
  Erase_Aim(1);
  // The area under the tank and the angle field are as before Draw_Aim, except the field's
  // text, which Erase_Aim clears to the bar's face.
  for (int y = 98; y <= 111; ++y)
    for (int x = 98; x <= 111; ++x) EXPECT_EQ(Host_Frame()[y * 320 + x], before[y * 320 + x]) << x << "," << y;
  for (int y = 189; y <= 195; ++y)
    for (int x = 4; x <= 28; ++x) EXPECT_EQ(Host_Frame()[y * 320 + x], Colour_Panel_Face);
  TankAngle(1) = 180;
  Draw_Aim();
  EXPECT_TRUE(Shows("180", 4, 189));
  // The barrel of the look-1 tank points left from its pivot (105, 103) at 180 degrees.
  EXPECT_EQ(Host_Frame()[103 * 320 + 100], Colour_Barrel);
}
