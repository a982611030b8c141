// SPDX-License-Identifier: GPL-2.0-or-later
#include "damage/settling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/host.h"
#include "host/host_headless.h"
#include "screen/graphics.h"
#include "tank_scene.h"

// Settling only draws and waits, so these run directly on the frame; the virtual clock of the
// headless host tells how long the falls took.

namespace {
class Settling : public ::testing::Test {
 protected:
  void SetUp() override { scene::Start(); }

  static std::vector<std::uint8_t> Frame() { return std::vector<std::uint8_t>(Host_Frame(), Host_Frame() + 64000); }
  static void Set(int x, int y, int colour) { Host_Frame()[y * 320 + x] = static_cast<std::uint8_t>(colour); }
  // Virtual seconds a call took.
  template <class F>
  static double Timed(F call) {
    const double start = Headless_Virtual_Seconds();
    call();
    return Headless_Virtual_Seconds() - start;
  }
  static double Pass_Pause() {
    return Timed([] { Wait_Delay(1.0 / 16); });
  }
};
}  // namespace

TEST_F(Settling, NothingFallsWhenDirtDoesNotButTanksStill) {
  DirtFalls = 0;
  scene::Land(100, 80, 110, 84);  // hanging over sky
  scene::Land(0, 150, 319, 178);
  field::Place(1, 200, 100);
  field::Place(2, 20, 140);
  const auto before = Frame();
  Settle_Dirt(15.0, 105, 90);
  EXPECT_EQ(Frame(), before);

  Settle_Tanks();
  EXPECT_EQ(TankY(1), 140);
  EXPECT_EQ(Read_Point(105, 84), Colour_Land);
  EXPECT_EQ(Read_Point(105, 85), Colour_Sky);
}

TEST_F(Settling, AHangingBlockFallsOneRowAPassAndKeepsItsShape) {
  // A flat-bottomed block with a ragged top, 5 rows above a flat crater floor.
  scene::Land(80, 90, 130, 178);
  for (int x = 100; x <= 110; ++x) scene::Land(x, 84 - (x % 4), x, 84);
  const auto before = Frame();
  const double took = Timed([] { Settle_Dirt(15.0, 105, 88); });
  EXPECT_NEAR(took, 5 * Pass_Pause(), 1e-7);  // five passes move, the sixth finds nothing
  for (int y = 0; y <= 178; ++y)
    for (int x = 0; x < 320; ++x) {
      // Rows 80..89 of the block's columns show rows 75..84 as they were: the block, 5 lower.
      const bool moved = x >= 100 && x <= 110 && y >= 80 && y <= 89;
      ASSERT_EQ(Read_Point(x, y), before[(moved ? y - 5 : y) * 320 + x]) << x << "," << y;
    }
}

TEST_F(Settling, FallingLandPushesTheBandDownAShaftBelowIt) {
  // Centre (100, 100), R = 15: the first band ends at row 116, the shaft at row 160.
  scene::Land(0, 85, 319, 178);
  for (int y = 85; y <= 160; ++y) Set(100, y, Colour_Sky);
  scene::Land(100, 80, 100, 84);
  const auto before = Frame();
  Settle_Dirt(15.0, 100, 100);
  for (int y = 0; y <= 178; ++y) {
    const int expected = y >= 156 ? Colour_Land : Colour_Sky;
    ASSERT_EQ(Read_Point(100, y), expected) << y;
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (x != 100) {
        ASSERT_EQ(Read_Point(x, y), before[y * 320 + x]) << x << "," << y;
      }
}

TEST_F(Settling, NearTheTopTheBandOnlyGrowsBelowRowD) {
  // (100, 0), R = 15: D = 16, and a pixel moving into a row up to 16 does not deepen the band,
  // so land falling from row 5 stops at row 16, over sky.
  scene::Land(0, 31, 319, 178);
  Set(100, 5, Colour_Land);
  Settle_Dirt(15.0, 100, 0);
  for (int y = 0; y <= 30; ++y) EXPECT_EQ(Read_Point(100, y), y == 16 ? Colour_Land : Colour_Sky) << y;
}

TEST_F(Settling, LandOnlyFallsStraightDownAndComesToRest) {
  // Ragged land with holes and overhangs over a floor: every column of the band keeps its
  // land and ends packed on the floor; columns outside the band stay as they were.
  scene::Land(0, 141, 319, 178);
  std::uint32_t r = 12345;
  for (int y = 60; y <= 140; ++y)
    for (int x = 70; x <= 130; ++x) {
      r = r * 1103515245u + 12345u;
      if ((r >> 16) % 3 == 0) Set(x, y, Colour_Land);
    }
  const auto before = Frame();
  Settle_Dirt(15.0, 100, 100);
  for (int x = 0; x < 320; ++x) {
    int land_before = 0, land_after = 0;
    for (int y = 0; y < 200; ++y) {
      land_before += before[y * 320 + x] == Colour_Land;
      land_after += Read_Point(x, y) == Colour_Land;
    }
    ASSERT_EQ(land_after, land_before) << x;
    if (x < 84 || x > 116) {
      for (int y = 0; y < 200; ++y) ASSERT_EQ(Read_Point(x, y), before[y * 320 + x]) << x << "," << y;
    } else {
      for (int y = 0; y <= 178; ++y)
        ASSERT_EQ(Read_Point(x, y), y >= 179 - land_after ? Colour_Land : Colour_Sky) << x << "," << y;
    }
  }
}

TEST_F(Settling, OneLandPixelUnderItsBottomRowHoldsATank) {
  // Pillars of land down to the floor, so nothing under the tank can itself fall.
  const struct {
    int column;  // relative to TankX
    bool holds;
  } cases[] = {{0, true}, {9, true}, {-1, false}, {10, false}};
  for (const auto& c : cases) {
    scene::Start();
    scene::Land(0, 150, 319, 178);
    field::Place(1, 100, 100);
    field::Place(2, 250, 140);
    scene::Land(100 + c.column, 110, 100 + c.column, 149);
    Settle_Tanks();
    EXPECT_EQ(TankY(1), c.holds ? 100 : 140) << c.column;
  }
}

TEST_F(Settling, ATankFallsAGapAPixelAHalfDelayWithItsRing) {
  scene::Land(0, 140, 319, 178);
  field::Place(1, 100, 100);
  field::Place(2, 250, 130);
  scene::Raise_Shield(1, 1);
  CurrentPlayer = 2;
  Draw_Line(255, 133, 260, 133, Colour_Barrel);  // tank 2's barrel at angle 0
  const double took = Timed([] { Settle_Tanks(); });
  EXPECT_EQ(TankY(1), 130);
  EXPECT_NEAR(took, 30 * Timed([] { Wait_Delay(0.5); }), 1e-7);
  EXPECT_TRUE(scene::Body_Is(100, 130, scene::Body));
  std::set<std::pair<int, int>> ring_in_sky;
  for (const auto& p : scene::Ring(1))
    if (p.second < 140) ring_in_sky.insert(p);
  EXPECT_EQ(scene::Pixels_Of(19), ring_in_sky);  // the ring moved with it, none left behind
  EXPECT_TRUE(scene::Pixels_Of(Colour_Black).empty());  // no trail of the old images
  EXPECT_TRUE(scene::Pixels_Of(Colour_Barrel).empty());
  int body = 0;
  for (const auto& p : scene::Pixels_Of(scene::Body)) body += p.first >= 100 && p.first <= 109;
  EXPECT_EQ(body, 100);

  std::vector<Integer> under(100);
  Get_Block(98, 128, 111, 141, under);
  for (int w = 1; w <= 100; ++w) ASSERT_EQ(TankUnderBuffer(w), under[static_cast<std::size_t>(w - 1)]) << w;
}

TEST_F(Settling, ATankOnAFallingTankWaitsForTheNextCall) {
  scene::Land(0, 140, 319, 178);
  field::Place(1, 100, 90);   // on tank 2
  field::Place(2, 100, 100);  // over the gap
  Settle_Tanks();
  EXPECT_EQ(TankY(1), 90);
  EXPECT_EQ(TankY(2), 130);
  EXPECT_TRUE(scene::Body_Is(100, 90, scene::Body));
  EXPECT_TRUE(scene::Body_Is(100, 130, scene::Body));
  Settle_Tanks();
  EXPECT_EQ(TankY(1), 120);
}

TEST_F(Settling, TheFallCountRunsOnOverAllTanks) {
  // Tank 1 falls 6, tank 2 falls 4: each tank's dirt settles around row TankY + F / 2 with F
  // counted so far (6 for tank 1, 10 for tank 2). A probe pixel hanging at row cy + 10 at the
  // band's right edge falls; one at cy + 11 is below the band and stays. (One probe a band:
  // a falling probe deepens the band.)
  for (const int offset : {10, 11}) {
    scene::Start();
    field::Place(1, 50, 100);
    scene::Land(50, 116, 59, 178);
    field::Place(2, 200, 100);
    scene::Land(200, 114, 209, 178);
    scene::Land(0, 170, 319, 178);
    const int probe1 = 106 + 3 + offset, probe2 = 104 + 5 + offset;
    Set(54 + 11, probe1, Colour_Land);
    Set(204 + 11, probe2, Colour_Land);
    Settle_Tanks();
    ASSERT_EQ(TankY(1), 106);
    ASSERT_EQ(TankY(2), 104);
    const bool falls = offset == 10;
    EXPECT_EQ(Read_Point(65, probe1), falls ? Colour_Sky : Colour_Land) << offset;
    EXPECT_EQ(Read_Point(65, 169), falls ? Colour_Land : Colour_Sky) << offset;
    EXPECT_EQ(Read_Point(215, probe2), falls ? Colour_Sky : Colour_Land) << offset;
    EXPECT_EQ(Read_Point(215, 169), falls ? Colour_Land : Colour_Sky) << offset;
  }
}
