// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/round.h"
#include "damage/damage.h"
#include "field.h"
#include "run_body.h"

namespace {
struct Beam {
  int angle, power;
  int enemy_x, enemy_y;  // tank 2, shielded, standing on a pillar when above the land
};
Beam beam;
std::vector<std::uint8_t> tank_before;  // tank 1's body box before the turn

// Tank 1 at (20, 140) fires the beam: angle 0 gives a tip at (32, 143) and a beam along row
// 143. A wall behind it (columns 2..8) and a hill ahead (150..200) stand from row 130.
void Beam_Turn() {
  field::Flat(2);
  Fill_Box(0, 0, 319, 149, Colour_Sky);
  Fill_Box(2, 130, 8, 149, Colour_Land);
  Fill_Box(150, 130, 200, 149, Colour_Land);
  if (beam.enemy_y < 140) Fill_Box(beam.enemy_x, beam.enemy_y + 10, beam.enemy_x + 9, 149, Colour_Land);
  TankX(2) = static_cast<Integer>(beam.enemy_x);
  TankY(2) = static_cast<Integer>(beam.enemy_y);
  ShieldKind(2) = 2;
  ShieldStrength(2) = 3;
  Draw_Tanks();
  TankAngle(1) = static_cast<Integer>(beam.angle);
  TankPower(1) = static_cast<Integer>(beam.power);
  Wind = -4;
  tank_before.clear();
  for (int y = 140; y < 150; ++y)
    for (int x = 20; x < 30; ++x) tank_before.push_back(static_cast<std::uint8_t>(Read_Point(x, y)));
  field::Arm(15);
  Play_Round();
}

Game_Run Fire(const Beam& b, const std::string& keys = "") {
  beam = b;
  return Run_Game("key Space\n" + keys + "state after.txt\nkey Esc\n", Beam_Turn);
}

void Expect_Tank_1_Mended(const Game_Run& run) {
  std::vector<std::uint8_t> now;
  for (int y = 140; y < 150; ++y)
    for (int x = 20; x < 30; ++x) now.push_back(static_cast<std::uint8_t>(run.Pixel(x, y)));
  EXPECT_EQ(now, tank_before);
}
}  // namespace

TEST(Beam, CutsASkyLineThroughLandBothWaysAndExplodesAtTheEdge) {
  // Tank 2 stands on a pillar above the beam's row, out of its way.
  const Game_Run run = Fire({0, 100, 250, 100});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
  EXPECT_EQ(ShotX, 319);  // x 322, brought onto the edge by the explosion
  EXPECT_EQ(ShotY, 143);
  EXPECT_EQ(Wind, -4);
  EXPECT_EQ(field::Booms(run), 1);
  for (int x : {2, 5, 8, 150, 175, 200, 250, 259}) {
    SCOPED_TRACE(testing::Message() << "column " << x);
    EXPECT_EQ(run.Pixel(x, 143), Colour_Sky);  // the wall behind, the hill and the pillar ahead
    EXPECT_EQ(run.Pixel(x, 142), Colour_Land);
    EXPECT_EQ(run.Pixel(x, 144), Colour_Land);
  }
  Expect_Tank_1_Mended(run);  // the trail cut back through it; the tanks were drawn again
  EXPECT_EQ(TankModel(2), 1);
}

TEST(Beam, StopsInTheHitBoxOfAnotherTankEvenThroughItsShield) {
  // Steps of 5 pixels from x 32: the first head in columns 109..120 is at 112.
  const Game_Run run = Fire({0, 100, 110, 140}, "dump taunt.bin\nkey Space\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(ShotX, 112);
  EXPECT_EQ(ShotY, 143);
  EXPECT_EQ(TankModel(2), -1);
  EXPECT_EQ(field::Dumped_Frame(run, "taunt.bin")[143 * 320 + 180], Colour_Land);  // the hill beyond is whole
}

TEST(Beam, PowerZeroIsRaisedToOneAndTheBeamCrawls) {
  // Tank 2's hit box begins at column 35: 2.5 pixels from the tip at 0.05 a step.
  const Game_Run run = Fire({0, 0, 36, 140}, "key Space\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(TankPower(1), 1);
  EXPECT_EQ(ShotX, 35);
  EXPECT_EQ(TankModel(2), -1);
  EXPECT_EQ(field::Value(run, "after.txt", "TanksAlive"), 1);
}

TEST(Beam, TheFirersOwnHitBoxNeverStopsIt) {
  // At 40 degrees the tip, (30, 139), is the top-right corner of tank 1's own hit box.
  const Game_Run run = Fire({40, 100, 250, 100});
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(In_Hit_Box(1, ShotStartX, ShotStartY)) << ShotStartX << "," << ShotStartY;
  EXPECT_EQ(ShotX, 319);
  EXPECT_EQ(TankModel(1), 1);
  EXPECT_EQ(field::Booms(run), 1);
}

TEST(Beam, StraightUpItEndsAsAMissAboveTheScreen) {
  const Game_Run run = Fire({90, 50, 250, 100});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(field::Value(run, "after.txt", "CurrentPlayer"), 2);
  EXPECT_EQ(field::Booms(run), 0);
  EXPECT_LT(ShotY, 0);
  EXPECT_EQ(ShotX, ShotStartX);
  EXPECT_EQ(Wind, -4);
  for (int y = 0; y < 130; ++y) ASSERT_NE(run.Pixel(ShotX, y), 4) << y;  // no segment is left
}
