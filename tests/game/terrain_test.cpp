// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "battlefield/terrain.h"
#include "core/state.h"
#include "host/host.h"
#include "screen/graphics.h"

namespace {
class Terrain : public ::testing::Test {
 protected:
  void SetUp() override {
    Assign_Defaults();
    Set_Graphics_Mode();
  }
  static int At(int x, int y) { return Host_Frame()[y * 320 + x]; }

  // The surface row of every column (179: no land), after checking that the column is sky
  // above it and solid land from it down to row 178.
  static std::vector<int> Surfaces() {
    std::vector<int> surface(320);
    for (int x = 0; x < 320; ++x) {
      int y = 0;
      while (y < 179 && At(x, y) == Colour_Sky) ++y;
      surface[static_cast<std::size_t>(x)] = y;
      for (; y < 179; ++y)
        if (At(x, y) != Colour_Land) {
          ADD_FAILURE() << "column " << x << " row " << y << " is " << At(x, y);
          return surface;
        }
    }
    return surface;
  }
};

const std::map<int, std::vector<int>> Tank_Columns = {
    {2, {119, 248}},
    {3, {79, 168, 257}},
    {4, {59, 128, 197, 266}},
    {5, {47, 104, 161, 218, 275}},
    {6, {39, 88, 137, 186, 235, 284}},
    {7, {33, 76, 119, 162, 205, 248, 291}},
    {8, {29, 68, 107, 146, 185, 224, 263, 302}},
};
}  // namespace

// Every clock re-seed of the headless host differs, so each call is a new landscape.
TEST_F(Terrain, ThousandsOfLandscapesKeepTanksOnFlatSafePadsAndTheLandSolid) {
  int landscapes = 0, pads_on_a_bound = 0, land_beyond_pad_rows = 0;
  for (int steepness = 1; steepness <= 10; ++steepness)
    for (int players = 2; players <= 8; ++players)
      for (int repeat = 0; repeat < 40; ++repeat, ++landscapes) {
        LandSteepness = static_cast<Integer>(steepness);
        NumPlayers = static_cast<Integer>(players);
        TanksAlive = 0;
        Make_Terrain();
        ASSERT_EQ(TanksAlive, players);

        const std::vector<int> surface = Surfaces();
        for (int y = 179; y < 200; ++y)
          for (int x = 0; x < 320; ++x) ASSERT_EQ(At(x, y), Colour_Sky) << x << "," << y;
        if (*std::min_element(surface.begin(), surface.end()) < 12 ||
            *std::max_element(surface.begin(), surface.end()) > 177)
          ++land_beyond_pad_rows;

        const std::vector<int>& columns = Tank_Columns.at(players);
        for (int k = 1; k <= players; ++k) {
          ASSERT_EQ(TankX(k), columns[static_cast<std::size_t>(k - 1)]) << players << " players, tank " << k;
          const int pad = TankY(k) + 10;
          ASSERT_GE(TankY(k) - 2, 0) << "tank " << k;    // the aiming area stays on the screen
          ASSERT_LE(TankY(k) + 11, 178) << "tank " << k;  // and above the status bar
          for (int x = TankX(k); x < TankX(k) + 10; ++x)
            ASSERT_EQ(surface[static_cast<std::size_t>(x)], pad) << "tank " << k << " column " << x;
          if (pad == 12 || pad == 177) ++pads_on_a_bound;
        }
      }
  // The sweep reaches the rare landscapes that need the pad rows held.
  EXPECT_GT(land_beyond_pad_rows, 0) << landscapes;
  EXPECT_GT(pads_on_a_bound, 0) << landscapes;
}

TEST_F(Terrain, SteepnessOneMovesTheSurfaceByAtMostOneRowAColumn) {
  LandSteepness = 1;
  NumPlayers = 4;
  int sloped = 0;
  for (int repeat = 0; repeat < 50; ++repeat) {
    Make_Terrain();
    const std::vector<int> surface = Surfaces();
    EXPECT_GE(surface[0], 49);  // the first column starts from 50..159 and steps at most 1
    EXPECT_LE(surface[0], 160);
    for (int x = 1; x < 320; ++x) {
      const int a = surface[static_cast<std::size_t>(x - 1)], b = surface[static_cast<std::size_t>(x)];
      if (a == 179 || b == 179) continue;  // below the status bar: nothing to compare
      EXPECT_LE(std::abs(a - b), 1) << "column " << x;
      if (a != b) ++sloped;
    }
  }
  EXPECT_GT(sloped, 1000);
}

TEST_F(Terrain, OverwritesTheScreenAndSetsTheSkyColour) {
  Fill_Box(0, 0, 319, 199, 77);
  Shift_Palette(30);  // as an explosion flash leaves it
  SkyColour = 20L * 65536 + 5L * 256 + 3;
  Make_Terrain();
  EXPECT_EQ(Host_Palette()[255 * 3 + 0], 3);
  EXPECT_EQ(Host_Palette()[255 * 3 + 1], 5);
  EXPECT_EQ(Host_Palette()[255 * 3 + 2], 20);
  EXPECT_EQ(std::count(Host_Frame(), Host_Frame() + 64000, 77), 0);
  EXPECT_GT(std::count(Host_Frame(), Host_Frame() + 64000, Colour_Land), 10000);
}
