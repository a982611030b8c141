// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "flow/round.h"
#include "damage/targeting.h"
#include "field.h"
#include "run_body.h"

namespace {
// Counts the pixels of the body box at (x, y) that are neither sky nor land: a drawn tank has many.
int Tank_Pixels(int x, int y) {
  int n = 0;
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) {
      const int c = Read_Point(x + i, y + j);
      n += c != Colour_Sky && c != Colour_Land;
    }
  return n;
}
}  // namespace

TEST(Targeting, RandomFreePlaceStaysInRangeAndFindsEvenTheLastOne) {
  struct Case {
    const char* what;
    int x, y, width;  // the one sky hole in a screen of land
    bool found;
  };
  const std::vector<Case> cases = {
      {"a 10 x 10 hole in the middle", 200, 40, 10, true},
      {"the near corner of the range", 15, 15, 10, true},
      {"the far corner of the range", 305, 155, 10, true},
      {"a hole a pixel too narrow", 200, 40, 9, false},
      {"a hole left of the range", 4, 40, 10, false},
      {"a hole below the range", 200, 156, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool found = false;
    Integer x = -1, y = -1;
    Run_Body([&] {
      Assign_Defaults();
      Set_Graphics_Mode();
      Fill_Box(0, 0, 319, 199, Colour_Land);
      Fill_Box(c.x, c.y, c.x + c.width - 1, c.y + 9, Colour_Sky);
      Randomize(5);
      found = Random_Free_Place(x, y);
    });
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(x, c.found ? c.x : -1);
    EXPECT_EQ(y, c.found ? c.y : -1);
  }

  // On an empty sky every place is free: the draws spread over the whole range and no further.
  std::set<int> xs, ys;
  Run_Body([&] {
    Assign_Defaults();
    Set_Graphics_Mode();
    Fill_Box(0, 0, 319, 199, Colour_Sky);
    Randomize(7);
    for (int k = 0; k < 2000; ++k) {
      Integer x = 0, y = 0;
      ASSERT_TRUE(Random_Free_Place(x, y));
      xs.insert(x);
      ys.insert(y);
    }
  });
  EXPECT_EQ(*xs.begin(), 15);
  EXPECT_EQ(*xs.rbegin(), 305);
  EXPECT_EQ(*ys.begin(), 15);
  EXPECT_EQ(*ys.rbegin(), 155);
}

TEST(Targeting, SparkleBlackensOnlyTankPixels) {
  std::vector<std::uint8_t> before, after;
  Run_Body([&] {
    field::Flat(2);
    field::Place(1, 40, 145);  // half sunk: the box holds land and sky as well as the tank
    before = field::Frame();
    Sparkle_Tank(1);
    after = field::Frame();
  });
  int blackened = 0;
  for (int p = 0; p < 64000; ++p) {
    if (before[p] == after[p]) continue;
    const int x = p % 320, y = p / 320;
    EXPECT_EQ(after[p], Colour_Black) << x << "," << y;
    EXPECT_TRUE(x >= 40 && x <= 49 && y >= 145 && y <= 154) << x << "," << y;
    EXPECT_NE(before[p], Colour_Sky);
    EXPECT_NE(before[p], Colour_Land);
    ++blackened;
  }
  EXPECT_GT(blackened, 10);
}

namespace {
void Random_Teleport(std::uint32_t seed) {
  field::Flat(2, seed);
  ShieldKind(1) = 2;
  ShieldStrength(1) = 3;
  field::Arm(12);
  Play_Round();
}
}  // namespace

TEST(Targeting, RandomTeleportPutsTheFirerOnAFreePlaceWhereItFallsShieldAndAll) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const Game_Run run = Run_Body([seed] { Random_Teleport(seed); }, "key Space\nstate after.txt\nkey Esc\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);  // the turn went on
    EXPECT_EQ(TankModel(1), 1);
    EXPECT_GE(TankX(1), 15);
    EXPECT_LE(TankX(1), 305);
    // It fell from the sky onto the land or onto the other tank.
    const bool on_tank_2 = TankX(1) + 9 >= TankX(2) && TankX(1) <= TankX(2) + 9;
    EXPECT_EQ(TankY(1), on_tank_2 ? 130 : 140);
    EXPECT_GT(Tank_Pixels(TankX(1), TankY(1)), 30);
    if (TankX(1) > 32) {
      EXPECT_EQ(Tank_Pixels(20, 140), 0);  // the old place is empty
    }
    EXPECT_EQ(ShieldKind(1), 2);
    EXPECT_EQ(ShieldStrength(1), 3);
    int ring = 0;
    for (int p = 0; p < 64000; ++p) ring += run.frame[p] == 21;
    EXPECT_GT(ring, 20);
  }
}

namespace {
// Land everywhere but two pockets, each just a tank's size and below the places a teleport may
// choose: no free place anywhere. Tank 1 fires from x 150, tank 2 sits at x 40.
void No_Free_Place(int weapon) {
  field::Flat(2);
  Fill_Box(0, 0, 319, 178, Colour_Land);
  for (int i : {1, 2}) {
    Fill_Box(i == 1 ? 150 : 40, 165, (i == 1 ? 150 : 40) + 9, 174, Colour_Sky);
    field::Place(i, i == 1 ? 150 : 40, 165);
  }
  field::Arm(weapon);
  Play_Round();
}
}  // namespace

TEST(Targeting, WithNoFreePlaceTheTankStaysAndTheTurnGoesOn) {
  struct Case {
    int weapon, moved_tank;
    const char* clicks;
  };
  for (const Case& c : {Case{12, 1, ""}, Case{17, 2, "mouse 90 170\nclick\n"}}) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon);
    const Game_Run run =
        Run_Body([&] { No_Free_Place(c.weapon); }, std::string("key Space\n") + c.clicks + "state after.txt\nkey Esc\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
    EXPECT_EQ(TankX(c.moved_tank), c.moved_tank == 1 ? 150 : 40);
    EXPECT_EQ(TankY(c.moved_tank), 165);
    EXPECT_GT(Tank_Pixels(TankX(c.moved_tank), 165), 30);  // drawn again where it was
  }
}

namespace {
// Tanks 1, 2, 3 at x 20, 110, 200; tank 3 shielded; a single land pixel in the sky at (65, 100).
void Aimed_Teleport() {
  field::Flat(3);
  ShieldKind(3) = 1;
  ShieldStrength(3) = 2;
  ShieldKind(1) = 4;
  ShieldStrength(1) = 5;
  Fill_Box(65, 100, 65, 100, Colour_Land);
  Draw_Tanks();
  field::Arm(13);
  Play_Round();
}
}  // namespace

TEST(Targeting, AimedTeleportTakesOnlyAFreePlaceInsideTheCursorsRectangle) {
  struct Case {
    const char* what;
    std::string clicks;
    int x, y;  // where tank 1 is taken (before it falls)
  };
  const std::vector<Case> cases = {
      {"a single land pixel, a tank, a shield ring, then x 301 (column 150)",
       field::Click(60, 95) + field::Click(112, 138) + field::Click(200, 127) + "mouse 301 60\nclick\n", 150, 60},
      {"the cursor held in 10..600 x 10..158", "mouse 639 0\nclick\n", 300, 10},
      {"Esc does not cancel this prompt", "key Esc\n" + field::Click(250, 100), 250, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Game_Run run = Run_Game("key Space\n" + c.clicks + "state after.txt\nkey Esc\n", Aimed_Teleport);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
    EXPECT_EQ(field::Value(run, "after.txt", "QuitFlag"), 0);
    EXPECT_EQ(TankX(1), c.x);
    EXPECT_EQ(TankY(1), 140);  // fell onto the land
    EXPECT_GT(Tank_Pixels(c.x, 140), 30);
    EXPECT_EQ(Tank_Pixels(20, 140), 0);
    EXPECT_EQ(ShieldKind(1), 4);
    EXPECT_EQ(ShieldStrength(1), 5);
  }
}

namespace {
// The firer at x 20; tanks 2 and 3 at x 100 and 111, whose hit boxes share column 110; tank 4
// destroyed, its place at x 200 empty. Tank 2 is shielded.
void Enemy_Teleport() {
  field::Flat(4);
  Fill_Box(0, 0, 319, 149, Colour_Sky);
  TankX(2) = 100;
  TankX(3) = 111;
  TankX(4) = 200;
  TankModel(4) = -1;
  TanksAlive = 3;
  ShieldKind(2) = 3;
  ShieldStrength(2) = 4;
  Draw_Tanks();
  field::Arm(17);
  Play_Round();
}
}  // namespace

TEST(Targeting, EnemyTeleportTakesTheLowerNumberedTankUnderTheClick) {
  // The firer itself, the dead tank's place and open ground are refused; column 110 is in the
  // hit boxes of tanks 2 and 3.
  const Game_Run run = Run_Game("key Space\n" + field::Click(25, 145) + field::Click(205, 145) + field::Click(160, 100) +
                                    field::Click(110, 145) + "state after.txt\nkey Esc\n",
                                Enemy_Teleport);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
  EXPECT_EQ(TankX(1), 20);
  EXPECT_EQ(TankX(3), 111);
  EXPECT_EQ(TankY(3), 140);
  EXPECT_EQ(TankModel(4), -1);
  EXPECT_NE(TankX(2), 100);
  EXPECT_GE(TankX(2), 15);
  EXPECT_LE(TankX(2), 305);
  EXPECT_LE(TankY(2), 140);
  EXPECT_GT(Tank_Pixels(TankX(2), TankY(2)), 30);
  EXPECT_EQ(ShieldKind(2), 3);
  EXPECT_EQ(ShieldStrength(2), 4);
}

namespace {
// The first seed whose bomb explodes (or is a dud): after the seeding the tick count is drawn,
// then the outcome.
std::uint32_t Seed_For(bool dud) {
  for (std::uint32_t s = 1;; ++s) {
    Randomize(s);
    Random_Int(3, 7);
    const int v = Random_Int(1, 7);
    if ((v == 3 || v == 5) == dud) return s;
  }
}

std::uint32_t bomb_seed = 1;
void Time_Bomb_Turn() {
  field::Flat(3, bomb_seed);
  field::Arm(16);
  Play_Round();
}
}  // namespace

TEST(Targeting, TimeBombRestsOnTheTanksTopAndDestroysIt) {
  bomb_seed = Seed_For(false);
  // Tank 2's topmost pixel in column 114, found on the same field.
  int top = -1;
  Run_Body([&] {
    field::Flat(3);
    for (int y = 0; y < 150 && top < 0; ++y)
      if (Read_Point(114, y) != Colour_Sky) top = y;
  });
  ASSERT_GE(top, 140);
  const Game_Run run = Run_Game("key Space\n" + field::Click(114, 50) + "key Space\nstate after.txt\nkey Esc\n", Time_Bomb_Turn);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(ShotX, 114);
  EXPECT_EQ(ShotY, top - 1);
  EXPECT_EQ(TankModel(2), -1);
  EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 3);
  EXPECT_EQ(field::Sounds(run, Sound_Id::Dud), 0);
}

TEST(Targeting, TimeBombAtTheRightLimitFallsInColumn319) {
  bomb_seed = Seed_For(false);
  const Game_Run run = Run_Game("key Space\nmouse 639 20\nclick\nstate after.txt\nkey Esc\n", Time_Bomb_Turn);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(ShotX, 319);
  EXPECT_EQ(ShotY, field::Land_Top - 1);
}

TEST(Targeting, ADudTimeBombLeavesNoTrace) {
  std::vector<std::uint8_t> before, after;
  const std::uint32_t seed = Seed_For(true);
  const Game_Run run = Run_Body(
      [&] {
        field::Flat(2, seed);
        Draw_Panel(0, 179, 319, 199);
        before = field::Frame();
        Drop_Time_Bomb();
        after = field::Frame();
      },
      field::Click(114, 30));
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(after.size(), 64000u);
  for (int p = 0; p < 179 * 320; ++p) ASSERT_EQ(before[p], after[p]) << p % 320 << "," << p / 320;
  EXPECT_EQ(field::Sounds(run, Sound_Id::Dud), 1);
  EXPECT_EQ(field::Booms(run), 0);
  EXPECT_EQ(TankModel(2), 1);
}

TEST(Targeting, TimeBombTicksThreeToNineTimesASecondAndAHalfApart) {
  std::set<int> counts;
  int duds = 0;
  const int seeds = 140;
  for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const Game_Run run = Run_Body(
        [seed] {
          field::Flat(2, seed);
          Drop_Time_Bomb();
        },
        field::Click(200, 30));
    ASSERT_EQ(run.status, 0);
    const int ticks = field::Sounds(run, Sound_Id::Tick);
    counts.insert(ticks);
    duds += field::Sounds(run, Sound_Id::Dud);
    EXPECT_EQ(field::Sounds(run, Sound_Id::Dud) + field::Booms(run), 1);
    // The fall (149 rows) and the blast take under 3 s of the run; the ticks take the rest.
    EXPECT_GE(run.virtual_seconds, 1.5 * ticks);
    EXPECT_LT(run.virtual_seconds, 1.5 * ticks + 3.0);
  }
  EXPECT_EQ(counts, (std::set<int>{3, 4, 5, 6, 7, 8, 9}));
  // 2 duds in 7: about 40 of 140.
  EXPECT_GE(duds, 30);
  EXPECT_LE(duds, 50);
}
