// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "flow/round.h"
#include "field.h"
#include "run_body.h"

namespace {
// Small craters (2 rings: columns c-2..c+3, rows 148..152 around an impact at row 150) show
// each shell's column; the tanks stand clear of every band tested; a wind of 7 blows.
float gravity = 9.8f;
void Barrage_Turn() {
  field::Flat(2);
  Fill_Box(0, 0, 319, 149, Colour_Sky);
  TankX(1) = 100;
  TankX(2) = 220;
  Draw_Tanks();
  ExplosionSize = 5;
  Wind = 7;
  Gravity = gravity;
  field::Arm(11);
  Play_Round();
}

std::set<int> Sky_Columns(const Game_Run& run, int row) {
  std::set<int> out;
  for (int x = 0; x < 320; ++x)
    if (run.Pixel(x, row) == Colour_Sky) out.insert(x);
  return out;
}
}  // namespace

TEST(Barrage, EightShellsFallStraightDownAcrossTheBand) {
  struct Case {
    int column;
    std::vector<int> craters;  // the shells that reach the land (the others explode in the sky)
  };
  const std::vector<Case> cases = {
      {160, {132, 141, 150, 159, 168, 177, 186, 195}},
      {20, {1, 10, 19, 28, 37, 46, 55}},    // the first, at -8, explodes at once in the corner
      {300, {272, 281, 290, 299, 308, 317}},  // 326 and 335 explode unseen at the top edge
  };
  gravity = 9.8f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at column " << c.column);
    const Game_Run run = Run_Game("key Space\n" + field::Click(c.column, 90) + "state after.txt\nkey Esc\n", Barrage_Turn);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
    EXPECT_EQ(field::Booms(run), 8);
    std::set<int> expected;
    for (int x : c.craters)
      for (int dx = -2; dx <= 3; ++dx)
        if (x + dx >= 0 && x + dx <= 319) expected.insert(x + dx);
    EXPECT_EQ(Sky_Columns(run, 151), expected);
    EXPECT_EQ(Sky_Columns(run, 153), std::set<int>{});
    EXPECT_EQ(Wind, 7);
    EXPECT_EQ(TanksAlive, 2);
    // Every shell pixel was erased as the shell moved on.
    for (int y = 20; y < 179; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_NE(run.Pixel(x, y), 15) << x << "," << y;
  }
}

TEST(Barrage, ShellsThatCanNeverFallAreDroppedAndTheTurnEnds) {
  // 1e-30 would take longer than the age of the universe to bring a shell onto the screen.
  for (float g : {0.0f, -5.0f, 1e-30f}) {
    SCOPED_TRACE(testing::Message() << "gravity " << g);
    gravity = g;
    const Game_Run run = Run_Game("key Space\n" + field::Click(160, 90) + "state after.txt\nkey Esc\n", Barrage_Turn);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
    EXPECT_EQ(field::Booms(run), 0);
    EXPECT_EQ(Sky_Columns(run, 150), std::set<int>{});
    EXPECT_EQ(Wind, 7);
  }
  gravity = 9.8f;
}
