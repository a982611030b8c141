// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/planner.h"
#include "battlefield/player_label.h"
#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/state.h"
#include "field.h"
#include "host/host.h"
#include "host/host_headless.h"
#include "run_body.h"
#include "settings_record.h"
#include "screen/graphics.h"
#include "tank_scene.h"
#include "weapons/flight.h"

namespace {
using Point = std::pair<int, int>;

int At(int x, int y) { return Host_Frame()[y * 320 + x]; }
using field::Frame;

// The ground with a pillar at columns 200..203 from row 90; tank 1 placed but not drawn.
void Pillar_Field() {
  field::Ground();
  Fill_Box(200, 90, 203, 149, Colour_Land);
  CurrentPlayer = 1;
  TankX(1) = 40;
  TankY(1) = 140;
  TankModel(1) = 1;
}

struct Shot {
  Point start;
  int angle, power, wind;
  float gravity;
};

struct Walk {
  Point stop;
  std::vector<Point> crossed;  // own ring points passed on the way
};

// The path as the game's rules describe it, worked out here on its own: P(t) at t = 0, 0.05, ...
// until the first point below row 178, right of 318, left of 1, or on a solid pixel below row 0.
Walk Expected_Walk(const Shot& s, const std::set<Point>& own_ring = {}) {
  const double a = s.angle / 180.0 * 3.141592654;
  const double vx = std::cos(a) * s.power, vy = std::sin(a) * s.power;
  Walk w;
  for (double t = 0;; t += static_cast<double>(0.05f)) {
    const int x = static_cast<int>(std::nearbyint(s.start.first + vx * t + 5.0 * s.wind * static_cast<double>(0.02f) * t * t));
    const int y = static_cast<int>(std::nearbyint(
        s.start.second + (-t * vy + static_cast<double>(0.1f) * s.gravity * t * t) * static_cast<double>(0.5714286f)));
    if (own_ring.count({x, y})) {
      w.crossed.push_back({x, y});
      continue;
    }
    if (y > 178 || x > 318 || x < 1 || (y > 0 && Read_Point(x, y) != Colour_Sky && Point{x, y} != s.start)) {
      w.stop = {x, y};
      return w;
    }
  }
}

struct Flight_Result {
  int impacts = 0;
  Point at{-999, -999};
  int wind_during = 0;
  int shell_pixels_at_impact = -1;
};

Flight_Result Fly(const Shot& s) {
  TankAngle(CurrentPlayer) = static_cast<Integer>(s.angle);
  TankPower(CurrentPlayer) = static_cast<Integer>(s.power);
  Wind = static_cast<Integer>(s.wind);
  Gravity = s.gravity;
  Flight_Result r;
  Fly_Shell(s.start.first, s.start.second, [&r] {
    ++r.impacts;
    r.at = {ShotX, ShotY};
    r.wind_during = Wind;
    r.shell_pixels_at_impact = static_cast<int>(std::count(Host_Frame(), Host_Frame() + 64000, Colour_Text));
  });
  return r;
}
}  // namespace

TEST(Flight, ShotsLandWhereThePathFormulaSaysAndLeaveTheScreenAsItWas) {
  const std::vector<Shot> shots = {
      {{50, 138}, 45, 20, 0, 9.8f},    // onto the flat land
      {{50, 138}, 45, 34, 3, 9.8f},    // with the wind into the pillar's side
      {{280, 138}, 135, 30, -10, 9.8f},  // leftwards against a strong wind
      {{50, 138}, 88, 40, 0, 9.8f},    // steep: out of the top of the screen and back down
      {{50, 138}, 30, 250, 9, 20.0f},  // out at the right edge
      {{250, 100}, 0, 0, -5, 9.8f},    // power 0: drops, drifting with the wind
      {{50, 138}, 150, 40, 0, 9.8f},   // out at the left edge
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(testing::Message() << "angle " << s.angle << " power " << s.power << " wind " << s.wind);
    Flight_Result r;
    Walk expected;
    std::vector<std::uint8_t> before, after;
    const Game_Run run = Run_Body([&] {
      Pillar_Field();
      expected = Expected_Walk(s);
      before = Frame();
      r = Fly(s);
      after = Frame();
      EXPECT_EQ(Wind, s.wind);
    });
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(r.impacts, 1);
    EXPECT_EQ(r.at, expected.stop);
    EXPECT_EQ(r.wind_during, 5 * s.wind);
    EXPECT_EQ(r.shell_pixels_at_impact, 0);  // the last shell pixel was erased before the impact
    before[s.start.second * 320 + s.start.first] = Colour_Sky;  // the barrel tip's pixel
    EXPECT_TRUE(before == after);
  }
}

TEST(Flight, StopsAtTheSidesAndTheBottomButNeverAtTheTop) {
  struct Case {
    Point start;
    Point stop;
  };
  // Power 0 and no wind: the shell falls straight down from its start.
  const std::vector<Case> cases = {
      {{319, 50}, {319, 50}},  // x > 318 at once
      {{0, 50}, {0, 50}},      // x < 1 at once
      {{318, 170}, {318, 179}},
      {{1, 170}, {1, 179}},
      {{100, 179}, {100, 179}},  // the status bar rows stop it, with or without land above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start.first << "," << c.start.second);
    Flight_Result r;
    Run_Body([&] {
      Pillar_Field();
      Fill_Box(0, 0, 319, 199, Colour_Sky);
      r = Fly({c.start, 90, 0, 0, 9.8f});
    });
    EXPECT_EQ(r.impacts, 1);
    EXPECT_EQ(r.at, c.stop);
  }

  // Row 0 is above the play area: land there is neither an obstacle nor erased.
  Flight_Result r;
  int top_pixel = -1;
  Run_Body([&] {
    Pillar_Field();
    Host_Frame()[100] = Colour_Land;  // (100, 0)
    r = Fly({{100, 0}, 90, 0, 0, 9.8f});
    top_pixel = At(100, 0);
  });
  EXPECT_EQ(r.at, (Point{100, 150}));
  EXPECT_EQ(top_pixel, Colour_Land);
}

TEST(Flight, PathPointHoldsFarPositionsAtTheSixteenBitLimits) {
  Assign_Defaults();
  Gravity = 0.3f;
  VelX = 1e6;
  VelY = 250;
  Wind = 0;
  Integer x = 0, y = 0;
  Path_Point(100, 100, 300.0, x, y);
  EXPECT_EQ(x, 32767);
  EXPECT_EQ(y, -32768);
  Path_Point(100, 100, 0.0, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
}

TEST(Flight, TheFirersOwnShieldIsCrossedAndItsRingPixelKeepsTheRingColour) {
  // Tank 1 at (40, 140) with shield strength 3 (ring colour 21), firing from inside the ring.
  const Shot s{{46, 136}, 60, 24, 0, 9.8f};
  for (bool ring_drawn : {false, true}) {
    SCOPED_TRACE(ring_drawn ? "ring drawn" : "ring not drawn");
    Flight_Result r;
    Walk expected;
    std::vector<std::uint8_t> before, after;
    std::set<Point> ring;
    Run_Body([&] {
      Pillar_Field();
      ShieldStrength(1) = 3;
      ShieldKind(1) = 2;
      ring = scene::Ring(1);
      expected = Expected_Walk(s, ring);
      if (ring_drawn)
        for (const Point& p : ring)
          if (Read_Point(p.first, p.second) == Colour_Sky) Host_Frame()[p.second * 320 + p.first] = 21;
      before = Frame();
      r = Fly(s);
      after = Frame();
    });
    ASSERT_FALSE(expected.crossed.empty());
    EXPECT_EQ(r.impacts, 1);
    EXPECT_EQ(r.at, expected.stop);
    EXPECT_FALSE(ring.count(r.at));
    before[s.start.second * 320 + s.start.first] = Colour_Sky;
    for (const Point& p : expected.crossed) before[p.second * 320 + p.first] = 21;
    EXPECT_TRUE(before == after);
  }
}

TEST(Flight, AnotherTanksRingStopsTheShellOnARingPixel) {
  // Tank 2's ring is in the way; tank 1's shield does not help it through.
  const Shot s{{60, 140}, 0, 20, 0, 9.8f};
  Flight_Result r;
  Walk expected;
  std::set<Point> ring2;
  Run_Body([&] {
    Pillar_Field();
    TankX(2) = 110;
    TankY(2) = 140;
    TankModel(2) = 2;
    ShieldStrength(1) = 3;
    ShieldStrength(2) = 3;
    ring2 = scene::Ring(2);
    for (const Point& p : ring2)
      if (Read_Point(p.first, p.second) == Colour_Sky) Host_Frame()[p.second * 320 + p.first] = 21;
    expected = Expected_Walk(s);
    r = Fly(s);
  });
  ASSERT_TRUE(ring2.count(expected.stop));
  EXPECT_EQ(r.impacts, 1);
  EXPECT_EQ(r.at, expected.stop);
}

TEST(Flight, FlightsThatCanNeverStopEndAsAMissAndTheOthersStillLand) {
  struct Case {
    const char* what;
    Shot shot;
    bool lands;
  };
  const std::vector<Case> cases = {
      {"gravity 0, straight up", {{100, 100}, 90, 100, 0, 0.0f}, false},
      {"gravity 0, power 0", {{100, 100}, 90, 0, 0, 0.0f}, false},
      {"gravity 0, power 0 at 180 degrees", {{100, 100}, 180, 0, 0, 0.0f}, false},
      {"negative gravity with wind", {{100, 100}, 45, 50, 7, -5.0f}, false},
      {"negative gravity from rest", {{100, 100}, 0, 0, 0, -0.2f}, false},
      {"gravity 0, wind alone moves it out", {{100, 100}, 90, 0, 3, 0.0f}, true},
      {"gravity 0, level to the right", {{100, 100}, 0, 20, 0, 0.0f}, true},
      {"gravity 0, level to the left", {{100, 100}, 180, 20, 0, 0.0f}, true},
      {"negative gravity, aimed into the pillar", {{150, 100}, 0, 60, 0, -5.0f}, true},
      {"normal gravity", {{100, 100}, 45, 20, 0, 9.8f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flight_Result r;
    Walk expected;
    int wind_after = 0, shell_pixels = -1;
    const Game_Run run = Run_Body([&] {
      Pillar_Field();
      if (c.lands) expected = Expected_Walk(c.shot);
      r = Fly(c.shot);
      wind_after = Wind;
      shell_pixels = static_cast<int>(std::count(Host_Frame(), Host_Frame() + 64000, Colour_Text));
    });
    EXPECT_EQ(run.status, 0);  // 3 would be a flight that never ended
    if (run.status != 0) continue;
    EXPECT_EQ(r.impacts, c.lands ? 1 : 0);
    if (c.lands) {
      EXPECT_EQ(r.at, expected.stop);
    }
    EXPECT_EQ(wind_after, c.shot.wind);
    EXPECT_EQ(shell_pixels, 0);
  }
}

TEST(Flight, OutOfSightAboveTheScreenNoTimePassesAndAShellThatCannotComeBackIsAMiss) {
  struct Case {
    const char* what;
    Shot shot;
    double shoot_speed;
    bool lands;
    double most_seconds;  // of game time the flight may take
  };
  const std::vector<Case> cases = {
      // Today's landing points, without the hour above the screen.
      {"gravity 0.3 at speed 1, straight up at 250: back onto its column", {{100, 100}, 90, 250, 0, 0.3f}, 1.0, true,
       1.5},
      {"gravity 0.03 at speed 1, straight up at 250: back after 83 333 units", {{100, 100}, 90, 250, 0, 0.03f}, 1.0,
       true, 1.5},
      {"straight up at 100 at the defaults: 2 500 rows above the screen and back", {{100, 100}, 90, 100, 0, 9.8f}, 6.0,
       true, 0.5},
      {"steep and high at the defaults, with wind: out at the side above the screen", {{100, 100}, 80, 250, 4, 9.8f},
       6.0, true, 0.5},
      {"slowly down the screen, in sight all the way", {{100, 100}, 0, 0, 0, 0.001f}, 6.0, true, 90},
      // Paths that cannot end within an hour.
      {"gravity 1e-30, power 0: stands on its pixel", {{100, 100}, 90, 0, 0, 1e-30f}, 6.0, false, 0.1},
      {"gravity 1e-30, power 0 at speed 1", {{100, 100}, 90, 0, 0, 1e-30f}, 1.0, false, 0.1},
      {"gravity 1e-7, power 0 at speed 1: its first move is 78 minutes away", {{100, 100}, 0, 0, 0, 1e-7f}, 1.0, false,
       0.1},
      {"gravity 1e-30, straight up at 250", {{100, 100}, 90, 250, 0, 1e-30f}, 6.0, false, 1.0},
      {"gravity 0.002, straight up at 250: back after 1 250 000 time units", {{100, 100}, 90, 250, 0, 0.002f}, 15.0,
       false, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Flight_Result r;
    Walk expected;
    double seconds = -1;
    int wind_after = 0, shell_pixels = -1;
    const Game_Run run = Run_Body([&] {
      Pillar_Field();
      ShootSpeed = c.shoot_speed;
      if (c.lands) expected = Expected_Walk(c.shot);
      const double before = Headless_Virtual_Seconds();
      r = Fly(c.shot);
      seconds = Headless_Virtual_Seconds() - before;
      wind_after = Wind;
      shell_pixels = static_cast<int>(std::count(Host_Frame(), Host_Frame() + 64000, Colour_Text));
    });
    EXPECT_EQ(run.status, 0) << "the runner saw no input for an hour";
    if (run.status != 0) continue;
    EXPECT_EQ(r.impacts, c.lands ? 1 : 0);
    if (c.lands) {
      EXPECT_EQ(r.at, expected.stop);
    }
    EXPECT_LE(seconds, c.most_seconds);
    EXPECT_EQ(wind_after, c.shot.wind);
    EXPECT_EQ(shell_pixels, 0);
  }
}

TEST(Flight, TheEndlessShotsOfAnEditedSettingsFileNoLongerFreezeTheGame) {
  // Seed 31 plays its first round without wind; AL is first. The keys set the barrel and the
  // power, then fire.
  struct Case {
    const char* what;
    Shot shot;  // its start point is the barrel tip the run reports
    double shoot_speed;
    const char* aim;
    bool lands;  // else a miss: no explosion
  };
  const std::vector<Case> cases = {
      {"gravity 0.3, speed 1, straight up at 250: back down its own column", {{}, 90, 250, 0, 0.3f}, 1.0,
       "hold Up 18\nhold Right 120\n", true},
      {"gravity 1e-30, power 0", {{}, 0, 0, 0, 1e-30f}, 6.0, "hold Left 5\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Next_Settings() = {};
    Next_Settings().gravity = c.shot.gravity;
    Next_Settings().shoot_speed = c.shoot_speed;
    const std::string script =
        Keys_To_Round + c.aim + "state aimed.txt\ndump aimed.bin\nkey Space\nstate shot.txt\nquit\n";
    const Game_Run run = Run_Game(script, nullptr, Write_Next_Settings, 31);
    ASSERT_EQ(run.status, 0) << "the runner saw no input for an hour";
    const std::string aimed = run.Read("aimed.txt"), shot = run.Read("shot.txt");
    ASSERT_EQ(State_Value(aimed, "Wind"), "0");
    ASSERT_EQ(State_Value(aimed, "CurrentPlayer"), "1");
    ASSERT_EQ(State_Value(aimed, "TankAngle(1)"), std::to_string(c.shot.angle));
    ASSERT_EQ(State_Value(aimed, "TankPower(1)"), std::to_string(c.shot.power));
    EXPECT_EQ(State_Value(shot, "CurrentPlayer"), "2");  // the next turn, its first key read
    int booms = 0;
    for (const std::string& line : Lines(run.Read("trace.txt")))
      booms += line == "mailbox 56" || line == "mailbox 57" || line == "mailbox 58" || line == "mailbox 59";
    EXPECT_EQ(booms, c.lands ? 2 : 0);  // each effect's code is sent twice
    if (c.lands) {
      // Where the path formula stops it on the screen as it was when AL fired.
      const std::string frame = run.Read("aimed.bin");
      ASSERT_EQ(frame.size(), 64768u);
      std::memcpy(Host_Frame(), frame.data(), 64000);
      Shot s = c.shot;
      s.start = {std::stoi(State_Value(shot, "ShotStartX")), std::stoi(State_Value(shot, "ShotStartY"))};
      const Walk expected = Expected_Walk(s);
      EXPECT_EQ(expected.stop.first, s.start.first);
      EXPECT_EQ(State_Value(shot, "ShotX") + "," + State_Value(shot, "ShotY"),
                std::to_string(expected.stop.first) + "," + std::to_string(expected.stop.second));
    }
    // Start-up to the first turn takes under 4 seconds of game time, the aiming 7 at most.
    EXPECT_LT(run.virtual_seconds, 30);
  }
}

// The computer players try their shots with the flight's own path: whatever the gravity and
// the wind, a trial ends exactly where the same shot fired ends, on open land, over a hill and
// out through the firer's own shield ring.
TEST(Flight, ATrialEndsWhereTheSameShotFiredEnds) {
  struct Weather {
    float gravity;
    int wind;
  };
  const Weather weathers[] = {{9.8f, 0}, {9.8f, 7}, {9.8f, -10}, {0.0f, 0},   {0.0f, 5},
                              {-3.0f, 4}, {50.0f, 0}, {50.0f, -9}, {20.0f, 50}, {9.8f, -50}};
  enum Scene { Flat_Land, Hill, Own_Ring };
  int compared = 0, impacts = 0;
  for (const Weather& w : weathers)
    for (Scene scene : {Flat_Land, Hill, Own_Ring}) {
      SCOPED_TRACE(testing::Message() << "gravity " << w.gravity << " wind " << w.wind << " scene " << scene);
      const Game_Run run = Run_Body([&] {
        field::Flat(2);
        if (scene == Hill) Fill_Box(80, 60, 100, 149, Colour_Land);
        if (scene == Own_Ring) {
          ShieldStrength(1) = 3;
          ShieldKind(1) = 2;
          Draw_Shield(1);
        }
        Gravity = w.gravity;
        Wind = static_cast<Integer>(w.wind);
        for (int angle = 5; angle <= 175; angle += 17)
          for (int power = 15; power <= 250; power += 47) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " power " << power);
            int tx = 0, ty = 0;
            bool tried = false;
            {
              Shot_Trials trials;
              tried = trials.Impact(angle, power, tx, ty);
            }
            // The same shot fired: the barrel at the angle, the label gone as firing takes it.
            const std::vector<std::uint8_t> before = Frame();
            Erase_Aim(1);
            TankAngle(1) = static_cast<Integer>(angle);
            TankPower(1) = static_cast<Integer>(power);
            Draw_Aim();
            Draw_Player_Label(Colour_Sky);
            Integer x0 = 0, y0 = 0;
            Get_Barrel_Tip(x0, y0);
            bool fired = false;
            int fx = 0, fy = 0;
            double steps = 0;
            Fly_Shell(x0, y0, [&] {
              fired = true;
              fx = ShotX;
              fy = ShotY;
              steps = FlightTime / Flight_Time_Step;
            });
            std::memcpy(Host_Frame(), before.data(), before.size());
            TankAngle(1) = 0;
            TankPower(1) = 10;
            ++compared;
            impacts += fired;
            // A trial gives up on a shell still flying after its bound of steps: one that high
            // and far cannot be aimed.
            EXPECT_EQ(tried, fired && steps < Shot_Trials::Max_Trial_Steps) << "a flight of " << steps << " steps";
            if (tried && fired) {
              EXPECT_EQ(Point(tx, ty), Point(fx, fy));
            }
          }
      });
      ASSERT_EQ(run.status, 0);
    }
  EXPECT_EQ(compared, 10 * 3 * 11 * 6);
  EXPECT_GT(impacts, compared / 2);
}
