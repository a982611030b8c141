// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/round.h"
#include "field.h"
#include "run_body.h"

namespace {
int dig_weapon = 18;
int dirt_falls = 1;

// Tank 1 fires from (100, 140), shielded; tank 2 sits sunk in the land at (250, 152); a single
// sky pixel at (200, 160) is the edge of an old crater.
void Dig_Turn() {
  field::Flat(2);
  Fill_Box(0, 0, 319, 149, Colour_Sky);
  TankX(1) = 100;
  ShieldKind(1) = 1;
  ShieldStrength(1) = 2;
  TankX(2) = 250;
  TankY(2) = 152;
  Fill_Box(200, 160, 200, 160, Colour_Sky);
  Draw_Tanks();
  DirtFalls = static_cast<Integer>(dirt_falls);
  Wind = 3;
  ShotX = -5;
  ShotY = -6;
  field::Arm(dig_weapon, 2);
  Play_Round();
}

// Refused: sky in the block, a tank in it, a crater's edge in it.
std::string Refused_Clicks() { return field::Click(60, 145) + field::Click(250, 155) + field::Click(195, 155); }
}  // namespace

TEST(Digging, AHoleCentredOnTheClickedCornerOfSolidLand) {
  struct Case {
    int mouse_y, centre_y;
  };
  dig_weapon = 18;
  dirt_falls = 0;  // the hole as dug, nothing falls into it
  // Mouse x 181 is column 90 (halves to even). The cursor stays in rows 10..158.
  for (const Case& c : {Case{155, 155}, Case{170, 158}}) {
    SCOPED_TRACE(testing::Message() << "mouse y " << c.mouse_y);
    const Game_Run run = Run_Game("key Space\n" + Refused_Clicks() + "mouse 181 " + std::to_string(c.mouse_y) +
                                      "\nclick\nstate after.txt\nkey Esc\n",
                                  Dig_Turn);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
    EXPECT_EQ(field::Value(run, "after.txt", "Inventory(1,18)"), 1);
    for (int y = 150; y <= 178; ++y) {
      for (int x = 70; x <= 115; ++x) {
        const double d = std::hypot(x - 90, y - c.centre_y);
        const int pixel = run.Pixel(x, y);
        // The firer's shield ring (colour 19) is drawn again where the hole opened its sky.
        if (d <= 9.5) {
          ASSERT_TRUE(pixel == Colour_Sky || pixel == 19) << x << "," << y << ": " << pixel;
        }
        if (d >= 10.7) {
          ASSERT_EQ(pixel, Colour_Land) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(run.Pixel(200, 160), Colour_Sky);  // the refused clicks dug nothing
    EXPECT_EQ(run.Pixel(60, 155), Colour_Land);
  }
  dirt_falls = 1;
}

TEST(Digging, ATankOverTheHoleSinksUnharmedAndNothingIsHeard) {
  struct Case {
    int weapon;
    int depth;  // how far the firer sinks at least
  };
  for (const Case& c : {Case{18, 5}, Case{19, 15}}) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon);
    dig_weapon = c.weapon;
    // Under the firer's own tank: the block 104..113 x 152..161.
    const Game_Run run = Run_Game("key Space\n" + field::Click(104, 152) + "state after.txt\nkey Esc\n", Dig_Turn);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
    EXPECT_GE(TankY(1), 140 + c.depth);
    EXPECT_EQ(TankModel(1), 1);
    EXPECT_EQ(TanksAlive, 2);
    EXPECT_EQ(ShieldKind(1), 1);
    EXPECT_EQ(ShieldStrength(1), 2);
    EXPECT_EQ(Wind, 3);
    EXPECT_EQ(ShotX, -5);
    EXPECT_EQ(ShotY, -6);
    EXPECT_GT(run.virtual_seconds, c.weapon == 18 ? 1.4 : 2.8);  // 3600 or 7200 points, 1/64 unit each
    for (int slot = 1; slot <= Effect_Slots; ++slot)
      EXPECT_EQ(field::Sounds(run, static_cast<Sound_Id>(slot)), 0) << slot;
  }
}

TEST(Digging, EscGivesTheDigUpAndEndsTheTurn) {
  dig_weapon = 19;
  std::vector<std::uint8_t> land;
  const Game_Run run = Run_Game("key Space\n" + field::Click(60, 145) + "key Esc\nstate after.txt\nkey Esc\n", Dig_Turn);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
  EXPECT_EQ(field::Value(run, "after.txt", "QuitFlag"), 0);
  EXPECT_EQ(field::Value(run, "after.txt", "Inventory(1,19)"), 1);  // the unit is spent
  EXPECT_EQ(TankY(1), 140);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(run.Pixel(x, 150), Colour_Land) << x;
}
