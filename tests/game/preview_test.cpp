// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "flow/round.h"
#include "field.h"
#include "run_body.h"
#include "weapons/flight.h"
#include "weapons/preview.h"

namespace {
struct Aim {
  int angle, power;
  bool shielded = false;
  int tank_y = 140;  // above the land the tank stands on a pillar
  int wind = -3;
};

// Player 1 at x 20 aiming; a hill at columns 150..170 from row 120. Shield kind 2 when asked.
void Aimed_Field(const Aim& a) {
  field::Flat(2);
  Fill_Box(150, 120, 170, 149, Colour_Land);
  Fill_Box(20, 140, 29, 149, Colour_Sky);
  Fill_Box(20, a.tank_y + 10, 29, 149, Colour_Land);
  TankY(1) = static_cast<Integer>(a.tank_y);
  TankAngle(1) = static_cast<Integer>(a.angle);
  TankPower(1) = static_cast<Integer>(a.power);
  Wind = static_cast<Integer>(a.wind);
  if (a.shielded) {
    ShieldKind(1) = 2;
    ShieldStrength(1) = 3;
  }
  Draw_Tanks();
  Draw_Player_Label(Colour_Text);
}

int Clamped(int v, int last) { return std::clamp(v, 0, last); }
}  // namespace

TEST(Preview, TheMarkIsWhereTheShellWouldFirstStop) {
  enum Where { Lands, Leaves_Top, Leaves_Right };
  struct Case {
    const char* what;
    Aim aim;
    Where where;
  };
  const std::vector<Case> cases = {
      {"into the hill", {10, 60}, Lands},
      {"slowly out of its own shield, across a ring point, into the hill", {10, 20, true}, Lands},
      {"short, onto the land", {60, 10}, Lands},
      {"steep and high: stops above the screen", {80, 200}, Leaves_Top},
      {"straight up through the player label, which is no obstacle", {90, 20, false, 20, 0}, Leaves_Top},
      {"over the hill and off the right edge", {25, 250}, Leaves_Right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The real flight on the same field, its explosion left out.
    Integer flight_x = 0, flight_y = 0;
    Run_Body([&] {
      Aimed_Field(c.aim);
      Integer x0, y0;
      Get_Barrel_Tip(x0, y0);
      Fly_Shell(x0, y0, [] {});
      flight_x = ShotX;
      flight_y = ShotY;
    });
    std::vector<std::uint8_t> before, after;
    Integer start_x = 0, start_y = 0;
    int label_pixels = 0;  // in the column of the path, where it rises through the label
    Run_Body([&] {
      Aimed_Field(c.aim);
      for (int y = 0; y < 16; ++y) label_pixels += Read_Point(25, y) == Colour_Text;
      ShotStartX = start_x = 77;
      ShotStartY = start_y = 66;
      before = field::Frame();
      Start_Preview();
      Show_Preview_Mark();
      after = field::Frame();
    });
    if (c.aim.tank_y < 140) {
      EXPECT_GT(label_pixels, 0);
      EXPECT_EQ(PreviewMarkX, 25);
    }
    const int mark_x = Clamped(PreviewMarkX, 319), mark_y = Clamped(PreviewMarkY, 199);
    EXPECT_EQ(after[mark_y * 320 + mark_x], 4);
    const bool on_screen = PreviewMarkX == mark_x && PreviewMarkY == mark_y;
    EXPECT_EQ(PreviewMarkColour, before[mark_y * 320 + mark_x]);  // what the mark covers, clamped or not
    switch (c.where) {
      case Lands:
        EXPECT_TRUE(on_screen);
        EXPECT_NE(PreviewMarkColour, Colour_Sky);
        [[fallthrough]];
      case Leaves_Right:
        EXPECT_EQ(PreviewMarkX, flight_x);
        EXPECT_EQ(PreviewMarkY, flight_y);
        break;
      case Leaves_Top:
        EXPECT_LT(PreviewMarkY, 0);
        EXPECT_EQ(mark_y, 0);
        break;
    }
    if (c.where == Leaves_Right) {
      EXPECT_GT(PreviewMarkX, 318);
    }
    // Nothing else changed but the mark (the label is drawn again as it was) and, where the
    // path left the firer's shield, the ring pixel it crossed, in the ring's own colour.
    for (int p = 0; p < 179 * 320; ++p) {
      if (p == mark_y * 320 + mark_x || before[p] == after[p]) continue;
      EXPECT_TRUE(c.aim.shielded) << p % 320 << "," << p / 320;
      EXPECT_EQ(after[p], 21);
    }
    EXPECT_EQ(ShotStartX, start_x);
    EXPECT_EQ(ShotStartY, start_y);
    EXPECT_EQ(Wind, c.aim.wind);
  }
}

namespace {
// Player 1 holds two previews and fires them from angle 10, power 60, at the hill.
void Preview_Turn() {
  Aimed_Field({10, 60, false});
  field::Arm(14, 2);
  Play_Round();
}

// The pixel of a dump at the place of the mark a state file names (clamped as it was painted).
int Mark_Pixel(const Game_Run& run, const std::string& state, const std::string& dump) {
  const int x = Clamped(field::Value(run, state, "PreviewMarkX"), 319), y = Clamped(field::Value(run, state, "PreviewMarkY"), 199);
  return field::Dumped_Frame(run, dump)[y * 320 + x];
}
}  // namespace

TEST(Preview, TheMarkFollowsTheAimKeepsTheTurnAndGoesWithTheNextShot) {
  const Game_Run run = Run_Game(
      "key Space\nstate s1.txt\ndump d1.bin\n"    // first preview: the turn is kept
      "hold Up 2\nstate s2.txt\ndump d2.bin\n"    // angle 20: the mark moves with it
      "hold Right 3\nstate s3.txt\ndump d3.bin\n"  // power 66: and with the power
      "key Space\nstate s4.txt\n"                  // the last unit: kept once more, cannon now
      "key Space\nstate s5.txt\ndump d5.bin\nkey Esc\n",  // the cannon ends the turn
      Preview_Turn);
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> states = {"s1.txt", "s2.txt", "s3.txt"}, dumps = {"d1.bin", "d2.bin", "d3.bin"};
  for (std::size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(states[i]);
    EXPECT_EQ(field::Value(run, states[i], "CurrentPlayer"), 1);
    EXPECT_EQ(field::Value(run, states[i], "PreviewActive"), 1);
    EXPECT_EQ(field::Value(run, states[i], "Inventory(1,14)"), 1);
    EXPECT_EQ(Mark_Pixel(run, states[i], dumps[i]), 4);
    if (i == 0) continue;
    // The mark moved, and its old pixel has its own colour back.
    EXPECT_NE(State_Value(run.Read(states[i - 1]), "PreviewMarkX") + State_Value(run.Read(states[i - 1]), "PreviewMarkY"),
              State_Value(run.Read(states[i]), "PreviewMarkX") + State_Value(run.Read(states[i]), "PreviewMarkY"));
    EXPECT_EQ(Mark_Pixel(run, states[i - 1], dumps[i]), field::Value(run, states[i - 1], "PreviewMarkColour") & 0xFF);
  }
  EXPECT_EQ(field::Value(run, "s2.txt", "TankAngle(1)"), 20);
  EXPECT_EQ(field::Value(run, "s3.txt", "TankPower(1)"), 66);
  EXPECT_EQ(field::Value(run, "s4.txt", "CurrentPlayer"), 1);
  EXPECT_EQ(field::Value(run, "s4.txt", "Inventory(1,14)"), 0);
  EXPECT_EQ(field::Value(run, "s4.txt", "CurrentWeapon"), 0);
  EXPECT_EQ(field::Value(run, "s5.txt", "CurrentPlayer"), 2);
  EXPECT_EQ(field::Value(run, "s5.txt", "PreviewActive"), 0);
  const std::vector<std::uint8_t> end = field::Dumped_Frame(run, "d5.bin");
  EXPECT_EQ(std::count(end.begin(), end.begin() + 179 * 320, 4), 0);  // no mark is left anywhere
}

namespace {
void Powerless_Preview() {
  Aimed_Field({30, 0, false});
  field::Arm(14);
  Play_Round();
}
}  // namespace

TEST(Preview, AtPowerZeroThereIsNoMarkUntilThePowerRises) {
  const Game_Run run = Run_Game(
      "key Space\nstate s1.txt\ndump d1.bin\nhold Right 1\nstate s2.txt\ndump d2.bin\nhold Left 1\nstate s3.txt\ndump "
      "d3.bin\nkey Esc\n",
      Powerless_Preview);
  ASSERT_EQ(run.status, 0);
  auto marks = [&](const std::string& dump) {
    const std::vector<std::uint8_t> f = field::Dumped_Frame(run, dump);
    return std::count(f.begin(), f.begin() + 179 * 320, 4);
  };
  EXPECT_EQ(field::Value(run, "s1.txt", "PreviewActive"), 1);
  EXPECT_EQ(field::Value(run, "s1.txt", "PreviewMarkColour"), 255);  // never painted
  EXPECT_EQ(marks("d1.bin"), 0);
  EXPECT_EQ(field::Value(run, "s2.txt", "TankPower(1)"), 2);
  EXPECT_EQ(marks("d2.bin"), 1);
  EXPECT_EQ(field::Value(run, "s3.txt", "TankPower(1)"), 0);
  EXPECT_EQ(marks("d3.bin"), 0);  // erased at power 2, not shown again at 0
}

namespace {
struct Edge_Case {
  const char* what;
  int angle, power;
  void (*land)();  // land on the edge pixel the mark is clamped onto
};
const Edge_Case* edge_case = nullptr;

// A preview fired at a path that leaves the screen where land touches the edge.
void Edge_Preview() {
  Aimed_Field({edge_case->angle, edge_case->power, false, 140, 0});
  edge_case->land();
  field::Arm(14);
  Play_Round();
}
}  // namespace

TEST(Preview, AMarkClampedOntoTheEdgeGivesBackWhatItCovered) {
  const std::vector<Edge_Case> cases = {
      {"off the right edge, column 319 land", 20, 250, [] { Fill_Box(319, 0, 319, 149, Colour_Land); }},
      {"off the left edge, column 0 land", 175, 250, [] { Fill_Box(0, 0, 0, 149, Colour_Land); }},
      {"off the top, row 0 land", 60, 250, [] { Fill_Box(40, 0, 319, 0, Colour_Land); }},
  };
  for (const Edge_Case& c : cases) {
    SCOPED_TRACE(c.what);
    edge_case = &c;
    // The preview, then the barrel 5 degrees up: the mark moves, and its old pixel comes back.
    const Game_Run run = Run_Game(
        "dump d0.bin\nkey Space\nstate s1.txt\ndump d1.bin\nhold Up 1\nstate s2.txt\ndump d2.bin\nkey Esc\n",
        Edge_Preview);
    ASSERT_EQ(run.status, 0);
    const int x = field::Value(run, "s1.txt", "PreviewMarkX"), y = field::Value(run, "s1.txt", "PreviewMarkY");
    const int cx = Clamped(x, 319), cy = Clamped(y, 199);
    ASSERT_TRUE(x != cx || y != cy) << "the stop " << x << "," << y << " is on the screen";
    const std::vector<std::uint8_t> before = field::Dumped_Frame(run, "d0.bin");
    const std::vector<std::uint8_t> shown = field::Dumped_Frame(run, "d1.bin");
    const std::vector<std::uint8_t> moved = field::Dumped_Frame(run, "d2.bin");
    const std::size_t at = static_cast<std::size_t>(cy * 320 + cx);
    ASSERT_EQ(before[at], Colour_Land);
    EXPECT_EQ(shown[at], 4);
    EXPECT_EQ(field::Value(run, "s1.txt", "PreviewMarkColour"), Colour_Land);
    const int x2 = Clamped(field::Value(run, "s2.txt", "PreviewMarkX"), 319);
    const int y2 = Clamped(field::Value(run, "s2.txt", "PreviewMarkY"), 199);
    ASSERT_NE(std::make_pair(cx, cy), std::make_pair(x2, y2));
    EXPECT_EQ(moved[at], Colour_Land);  // no notch
    EXPECT_EQ(moved[static_cast<std::size_t>(y2 * 320 + x2)], 4);
  }
}
