// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "field.h"
#include "host/host.h"
#include "run_body.h"
#include "screen/graphics.h"
#include "weapons/explosions.h"

namespace {
struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

using field::Frame;

// The ground with land from row 100, some text-coloured marks on the status bar's face, no
// tanks (every one destroyed) and no falling dirt, so that the rings alone change the screen.
void Marked_Field() {
  field::Ground(100);
  for (int x = 10; x < 310; x += 7) Fill_Box(x, 185, x + 3, 189, Colour_Text);
  TankModel.Fill(-1);
  DirtFalls = 0;
}

// The pixels the rings of radius 1..R cover: two outlines per radius, at (cx, cy) and (cx + 1, cy).
std::vector<bool> Ring_Cover(Point c, int rings) {
  const std::vector<std::uint8_t> saved = Frame();
  std::memset(Host_Frame(), 0, 64000);
  for (int r = 1; r <= rings; ++r) {
    Draw_Circle(c.x, c.y, static_cast<Single>(r), 1);
    Draw_Circle(c.x + 1, c.y, static_cast<Single>(r), 1);
  }
  std::vector<bool> cover(64000);
  for (int i = 0; i < 64000; ++i) cover[i] = Host_Frame()[i] == 1;
  std::memcpy(Host_Frame(), saved.data(), 64000);
  return cover;
}

Point Clamped(Point p) { return {std::clamp(p.x, 0, 319), std::clamp(p.y, 0, 199)}; }

struct Member {
  const char* name;
  std::function<void(Point)> fire;  // an explosion centred on the point
  int rings;
  int leaves;          // the colour the rings leave behind: sky for a crater, land for a ball
  bool clamps;         // the centre is brought onto the screen
  double delay_units;  // the whole explosion's pauses, in delay units (no tank falls here)
};

void Set_Shot(Point c) {
  ShotX = static_cast<Integer>(c.x);
  ShotY = static_cast<Integer>(c.y);
}

const std::vector<Member>& Members() {
  // ExplosionSize 15 throughout.
  static const std::vector<Member> members = {
      {"Explode", [](Point c) { Set_Shot(c); Explode(); }, 15, Colour_Sky, true, 15 * 2},
      {"Explode_Small", [](Point c) { Set_Shot(c); Explode_Small(); }, 8, Colour_Sky, true, 8 * 0.5},
      {"Dirt_Burst 1.5", [](Point c) { Set_Shot(c); Dirt_Burst(1.5); }, 22, Colour_Land, true, 22 * 1},
      {"Flash_Burst 2", [](Point c) { Set_Shot(c); Flash_Burst(2); }, 30, Colour_Sky, true, 30 * 3 + 30 * 0.5},
      {"Explode_Blast", [](Point c) { Set_Shot(c); Explode_Blast(); }, 15, Colour_Sky, false, 15 * 1},
      {"Explode_Self",
       [](Point c) {
         ShotX = ShotY = 7;  // replaced by the centre before the damage
         Integer cx = static_cast<Integer>(c.x), cy = static_cast<Integer>(c.y);
         Explode_Self(cx, cy);
         EXPECT_EQ((Point{cx, cy}), Clamped(c));
       },
       30, Colour_Sky, true, 30 * 2},
  };
  return members;
}
}  // namespace

TEST(Explosions, RingsCarveTheEllipseOrAddItAsLandAndTheStatusBarStaysAsItWas) {
  // In the open, half over the status bar, and past the right edge of the screen.
  for (const Point centre : {Point{160, 100}, Point{160, 183}, Point{325, 100}}) {
    for (const Member& m : Members()) {
      SCOPED_TRACE(testing::Message() << m.name << " at " << centre.x << "," << centre.y);
      const Point at = m.clamps ? Clamped(centre) : centre;
      std::vector<std::uint8_t> expected, after;
      Point shot_after{};
      const Game_Run run = Run_Body([&] {
        Marked_Field();
        expected = Frame();
        const std::vector<bool> cover = Ring_Cover(at, m.rings);
        if (m.clamps && at.y < 179) expected[at.y * 320 + at.x] = Colour_Sky;  // the centre pixel
        for (int i = 0; i < 179 * 320; ++i)
          if (cover[i]) expected[i] = static_cast<std::uint8_t>(m.leaves);
        m.fire(centre);
        after = Frame();
        shot_after = {ShotX, ShotY};
      });
      ASSERT_EQ(run.status, 0);
      EXPECT_EQ(shot_after, at);
      EXPECT_TRUE(after == expected);
      EXPECT_DOUBLE_EQ(run.virtual_seconds, m.delay_units * Host_Delay_Unit_Seconds);
    }
  }
}

TEST(Explosions, TheRingCountFollowsTheExplosionSizeWithHalvesToEven) {
  // Explode_Small at ES 5 has Round(2.5) = 2 rings; Dirt_Burst 2.5 at ES 40 has 100 rings,
  // clipped at the screen's edges.
  struct Case {
    int size;
    std::function<void()> fire;
    int rings;
    int leaves;
  };
  const std::vector<Case> cases = {
      {5, [] { Explode_Small(); }, 2, Colour_Sky},
      {40, [] { Dirt_Burst(2.5); }, 100, Colour_Land},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", " << c.rings << " rings");
    std::vector<std::uint8_t> expected, after;
    Run_Body([&] {
      Marked_Field();
      ExplosionSize = static_cast<Integer>(c.size);
      ShotX = 160;
      ShotY = 100;
      expected = Frame();
      const std::vector<bool> cover = Ring_Cover({160, 100}, c.rings);
      expected[100 * 320 + 160] = Colour_Sky;
      for (int i = 0; i < 179 * 320; ++i)
        if (cover[i]) expected[i] = static_cast<std::uint8_t>(c.leaves);
      c.fire();
      after = Frame();
    });
    EXPECT_TRUE(after == expected);
  }
}

TEST(Explosions, DirtBurstBuriesATankWithoutHarmingIt) {
  Integer model = 0, alive = 0;
  const Game_Run run = Run_Body([&] {
    Marked_Field();
    NumPlayers = 2;
    TanksAlive = 2;
    TankModel(1) = 1;
    TankX(1) = 155;
    TankY(1) = 90;
    TankModel(2) = 2;
    TankX(2) = 250;
    TankY(2) = 90;
    ShotX = 160;
    ShotY = 100;
    Dirt_Burst(2.0);
    model = TankModel(1);
    alive = TanksAlive;
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(model, 1);
  EXPECT_EQ(alive, 2);
}

TEST(Explosions, FlashBurstLeavesTheDefaultPaletteWithTheSkyColour) {
  const Game_Run run = Run_Body([] {
    Marked_Field();
    SkyColour = 0x0A0B0C;  // blue 10, green 11, red 12
    Set_Palette(7, 0x3F3F3F);
    Set_Palette(255, 0);
    ShotX = 160;
    ShotY = 100;
    Flash_Burst(3);
  });
  std::vector<std::uint8_t> expected(Default_Palette(), Default_Palette() + 768);
  expected[255 * 3] = 12;
  expected[255 * 3 + 1] = 11;
  expected[255 * 3 + 2] = 10;
  EXPECT_TRUE(run.palette == expected);
}
