// SPDX-License-Identifier: GPL-2.0-or-later
#include "damage/damage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flow/round.h"
#include "core/numeric.h"
#include "field.h"
#include "harness.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/input.h"
#include "tank_scene.h"

// Anything that destroys a tank waits for a key, so those tests run inside Run_Game with a
// script that types the keys; the rest run directly on the frame.

namespace {
// A ring point of tank i that no other angle shares.
void Single_Ring_Point(int i, int& x, int& y) {
  for (int k = 0; k < 60; ++k) {
    Shield_Ring_Point(i, k, x, y);
    int same = 0;
    for (int m = 0; m < 60; ++m) {
      int mx, my;
      Shield_Ring_Point(i, m, mx, my);
      if (mx == x && my == y) ++same;
    }
    if (same == 1) return;
  }
  ADD_FAILURE() << "no single ring point";
}
}  // namespace

TEST(Damage, ShieldWearsDownThroughItsColoursAndGoesBelowZero) {
  scene::Start();
  field::Place(1, 100, 100);
  field::Place(2, 200, 100);
  scene::Raise_Shield(1, 1);
  ASSERT_EQ(scene::Pixels_Of(19), scene::Ring(1));
  int x, y;
  Single_Ring_Point(1, x, y);
  ShotX = static_cast<Integer>(x);
  ShotY = static_cast<Integer>(y);

  Apply_Hit_Damage();
  EXPECT_EQ(ShieldStrength(1), 1);
  EXPECT_EQ(scene::Pixels_Of(17), scene::Ring(1));  // the whole ring again, in its new colour
  EXPECT_TRUE(scene::Pixels_Of(19).empty());

  Apply_Hit_Damage();
  EXPECT_EQ(ShieldStrength(1), 0);
  EXPECT_EQ(ShieldKind(1), 1);  // no ring shown, but the shield is still there
  EXPECT_TRUE(scene::Pixels_Of(17).empty());
  EXPECT_TRUE(scene::Pixels_Of(15).empty());

  Apply_Hit_Damage();
  EXPECT_EQ(ShieldStrength(1), 0);
  EXPECT_EQ(ShieldKind(1), 0);
  EXPECT_EQ(TankModel(1), 1);
  EXPECT_TRUE(scene::Body_Is(100, 100, scene::Body));
  EXPECT_EQ(ShieldKind(2), 0);
}

TEST(Damage, AnImpactOnADoubledRingPointCostsTwo) {
  const int offsets[4][2] = {{-2, -2}, {11, -2}, {-2, 11}, {11, 11}};
  for (const auto& o : offsets) {
    for (const auto& at : {std::pair{100, 100}, std::pair{101, 99}}) {
      scene::Start();
      field::Place(1, at.first, at.second);
      field::Place(2, 250, 100);
      scene::Raise_Shield(1, 2);
      ShotX = static_cast<Integer>(at.first + o[0]);
      ShotY = static_cast<Integer>(at.second + o[1]);
      Apply_Hit_Damage();
      EXPECT_EQ(ShieldStrength(1), 1) << o[0] << "," << o[1] << " at " << at.first;
      EXPECT_EQ(scene::Pixels_Of(17), scene::Ring(1));
    }
  }
}

TEST(Damage, TestOverlapAsksForACornerOfAStrictlyInsideB) {
  EXPECT_EQ(Test_Overlap(0, 0, 9, -1, -1, 2), 1);     // (0, 0) inside
  EXPECT_EQ(Test_Overlap(0, 0, 9, 0, 0, 5), 0);       // (0, 0) on B's edge
  EXPECT_EQ(Test_Overlap(0, 0, 9, 8, 8, 2), 1);       // (9, 9) inside
  EXPECT_EQ(Test_Overlap(0, 0, 9, 8, -1, 2), 1);      // (9, 0)
  EXPECT_EQ(Test_Overlap(0, 0, 9, -1, 8, 2), 1);      // (0, 9)
  EXPECT_EQ(Test_Overlap(0, 0, 100, 10, 10, 5), 0);   // B inside A is not enough
  EXPECT_EQ(Test_Overlap(0, 0, 9, -20, -5, 21), 1);   // B's side serves both dimensions
  EXPECT_EQ(Test_Overlap(0, 0, 9, -20, -5, 20), 0);
}

TEST(Damage, Weapon8WearsEveryLivingShieldWhereverItIs) {
  scene::Start();
  NumPlayers = 4;
  TanksAlive = 4;
  field::Place(1, 20, 100);
  field::Place(2, 100, 100);
  field::Place(3, 180, 100);
  field::Place(4, 260, 100);
  scene::Raise_Shield(1, 3);
  ShieldKind(4) = 1;  // worn down to its last point
  ShieldStrength(4) = 1;
  Draw_Shield(4);
  TankModel(3) = -1;  // a dead tank keeps its shield values
  ShieldKind(3) = 1;
  ShieldStrength(3) = 2;
  ShotX = 160;
  ShotY = 20;  // far from every tank

  CurrentWeapon = 7;
  Apply_Blast_Damage(5.0);
  EXPECT_EQ(ShieldStrength(1), 4);
  EXPECT_EQ(ShieldStrength(4), 1);

  CurrentWeapon = 8;
  Apply_Blast_Damage(5.0);
  EXPECT_EQ(ShieldStrength(1), 3);
  EXPECT_EQ(scene::Pixels_Of(21), scene::Ring(1));
  EXPECT_EQ(ShieldKind(2), 0);
  EXPECT_EQ(ShieldStrength(2), 0);
  EXPECT_EQ(ShieldStrength(3), 2);
  EXPECT_EQ(ShieldKind(4), 1);
  EXPECT_EQ(ShieldStrength(4), 0);
  for (int i : {1, 2, 4}) EXPECT_EQ(TankModel(i), 1);
}

TEST(Damage, EraseTankKeepsLandAndSkyAndNothingOffTheScreen) {
  scene::Start();
  const int colours[5] = {Colour_Land, Colour_Sky, scene::Body, 0, 19};
  TankX(1) = 100;
  TankY(1) = 100;
  for (int y = 100; y < 110; ++y)
    for (int x = 100; x < 110; ++x) Host_Frame()[y * 320 + x] = static_cast<std::uint8_t>(colours[(x + y) % 5]);
  Host_Frame()[100 * 320 + 99] = scene::Body;
  Erase_Tank(1);
  for (int y = 100; y < 110; ++y)
    for (int x = 100; x < 110; ++x)
      EXPECT_EQ(Read_Point(x, y), (x + y) % 5 == 0 ? Colour_Land : Colour_Sky) << x << "," << y;
  EXPECT_EQ(Read_Point(99, 100), scene::Body);

  // Half off the left edge: the pixels off the screen must not land on column 0.
  field::Place(2, -5, 50);
  scene::Land(0, 50, 0, 59);
  Erase_Tank(2);
  for (int y = 50; y < 60; ++y) {
    EXPECT_EQ(Read_Point(0, y), Colour_Land);
    for (int x = 1; x < 5; ++x) EXPECT_EQ(Read_Point(x, y), Colour_Sky);
  }
}

TEST(Damage, EraseShieldTakesOnlyItsOwnRingColour) {
  scene::Start();
  field::Place(1, 100, 100);
  scene::Raise_Shield(1, 1);  // colour 19
  const auto ring = scene::Ring(1);
  auto it = ring.begin();
  const auto on_land = *it++, other_ring = *it++;
  Host_Frame()[on_land.second * 320 + on_land.first] = Colour_Land;
  Host_Frame()[other_ring.second * 320 + other_ring.first] = 17;
  Host_Frame()[50 * 320 + 50] = 19;  // the right colour, but no ring point
  Erase_Shield(1);
  EXPECT_EQ(scene::Pixels_Of(19), (std::set<std::pair<int, int>>{{50, 50}}));
  EXPECT_EQ(Read_Point(on_land.first, on_land.second), Colour_Land);
  EXPECT_EQ(Read_Point(other_ring.first, other_ring.second), 17);

  // At strength 0 nothing is erased, even pixels in colour 15.
  for (const auto& p : ring) Host_Frame()[p.second * 320 + p.first] = 15;
  ShieldStrength(1) = 0;
  Erase_Shield(1);
  EXPECT_EQ(scene::Pixels_Of(15), ring);
}

// ---- Destruction, inside the headless host.

namespace {
std::vector<std::string> failures;
std::string key_after;

void Start_Two_Tanks() {
  scene::Start();
  Load_Font();
  PlayerName(1) = "ALICE";
  PlayerName(2) = "BOB";
  TanksAlive = 2;
  CurrentPlayer = 2;
  field::Place(2, 20, 20);
}

struct Box_Case {
  int dx, dy;
  bool destroys;
};
const Box_Case box_cases[] = {{-1, -1, true}, {10, -1, true}, {-1, 10, true}, {10, 10, true}, {4, 5, true},
                              {-2, 4, false}, {11, 4, false}, {4, -2, false}, {4, 11, false}};

void Hit_Box_Runs() {
  failures.clear();
  for (int blast = 0; blast <= 1; ++blast) {
    for (int shield = 0; shield <= 1; ++shield) {
      for (const Box_Case& c : box_cases) {
        Start_Two_Tanks();
        field::Place(1, 150, 100);
        if (shield) scene::Raise_Shield(1, 4);
        ShotX = static_cast<Integer>(150 + c.dx);
        ShotY = static_cast<Integer>(100 + c.dy);
        if (blast) Apply_Blast_Damage(0.5);
        else Apply_Hit_Damage();
        if ((TankModel(1) == -1) != c.destroys)
          failures.push_back((blast ? std::string("blast") : std::string("hit")) + (shield ? " shielded " : " ") +
                             std::to_string(c.dx) + "," + std::to_string(c.dy));
      }
    }
  }
  key_after = Read_Key();
}
}  // namespace

TEST(Damage, TheHitBoxDestroysUnderBothTestsShieldOrNot) {
  // 5 destroying cases x 2 tests x 2 shield states: 20 keys, then one to spare.
  std::string script;
  for (int k = 0; k < 20; ++k) script += "key a\n";
  script += "key z\n";
  Run_Game(script, Hit_Box_Runs);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  EXPECT_EQ(key_after, "z");
}

namespace {
struct Blast_Case {
  double radius;
  int tank_x, tank_y;  // relative to the impact
  bool destroys;
};
// R = 15: the blast square reaches 13 pixels left of and above the impact, 17 right and below.
const Blast_Case blast_cases[] = {
    {15.0, -22, -4, true},  {15.0, -23, -4, false}, {15.0, 17, -4, true},  {15.0, 18, -4, false},
    {15.0, -4, -22, true},  {15.0, -4, -23, false}, {15.0, -4, 17, true},  {15.0, -4, 18, false},
    {15.99, -23, -4, false}, {15.99, 18, -4, false}, {16.0, -23, -4, true}, {16.0, 18, -4, true},
};

void Blast_Runs() {
  failures.clear();
  for (const Blast_Case& c : blast_cases) {
    Start_Two_Tanks();
    ShotX = 160;
    ShotY = 100;
    field::Place(1, 160 + c.tank_x, 100 + c.tank_y);
    Apply_Blast_Damage(c.radius);
    if ((TankModel(1) == -1) != c.destroys)
      failures.push_back(std::to_string(c.radius) + " " + std::to_string(c.tank_x) + "," + std::to_string(c.tank_y));
    if (TankModel(2) != 1) failures.push_back("tank 2 hit");
  }
  key_after = Read_Key();
}
}  // namespace

TEST(Damage, TheBlastSquareIsNotCentredOnTheImpact) {
  std::string script;
  for (int k = 0; k < 6; ++k) script += "key a\n";
  script += "key z\n";
  Run_Game(script, Blast_Runs);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  EXPECT_EQ(key_after, "z");
}

namespace {
struct Taunt_Case {
  int victim, shooter;
  bool low_first;  // the kind's draw is below 0.5 (kind 1 unless overridden)
  bool lists;      // false: both taunt lists empty
  const char* name;
  bool death_line;
};
const Taunt_Case taunt_cases[] = {
    {1, 2, true, true, "BOB", false},     // the shooter gloats
    {1, 2, false, true, "ALICE", true},   // the victim's last words
    {2, 2, true, true, "BOB", true},      // own tank: always the last words, though the draw says 1
    {1, 2, true, false, "BOB", false},    // empty lists: the first (empty) line
    {1, 2, false, false, "ALICE", true},
};
const Taunt_Case* taunt_case;
std::uint32_t taunt_seed;
float next_draw;

const char* const taunts[] = {"HA", "TOO EASY", "MISSED ME NOT", "BYE"};
const char* const death_taunts[] = {"OUCH", "NOT FAIR", "I WILL BE BACK"};

void Taunt_Run() {
  Start_Two_Tanks();
  field::Place(1, 150, 100);
  CurrentPlayer = static_cast<Integer>(taunt_case->shooter);
  if (taunt_case->lists) {
    for (int k = 0; k < 4; ++k) TauntText(k + 1) = taunts[k];
    for (int k = 0; k < 3; ++k) DeathTaunt(k + 1) = death_taunts[k];
    TauntCount = 4;
    DeathTauntCount = 3;
  }
  Randomize(taunt_seed);
  Destroy_Tank(taunt_case->victim);
  next_draw = Rnd();
  key_after = Read_Key();
}

std::uint32_t Seed_With_First_Draw(bool low) {
  for (std::uint32_t s = 1;; ++s) {
    Randomize(s);
    if ((Rnd() < 0.5f) == low) return s;
  }
}

std::vector<std::uint8_t> Status_Bar(const std::uint8_t* frame) {
  return std::vector<std::uint8_t>(frame + 179 * 320, frame + 200 * 320);
}
}  // namespace

TEST(Damage, DestroyingATankRecordsItsPlaceAndShowsATauntUntilAKey) {
  for (const Taunt_Case& c : taunt_cases) {
    SCOPED_TRACE(std::string(c.name) + (c.death_line ? " last words" : " gloats") + (c.lists ? "" : ", empty lists"));
    taunt_case = &c;
    taunt_seed = Seed_With_First_Draw(c.low_first);
    const Game_Run run = Run_Game("dump taunt.bin\nkey x\nkey y\n", Taunt_Run);
    EXPECT_EQ(key_after, "y");  // exactly one key taken

    Randomize(taunt_seed);
    Rnd();
    const float line_draw = Rnd();
    EXPECT_EQ(next_draw, Rnd());  // two draws: the kind's, then the line's
    std::string text = std::string(c.name) + ": ";
    if (c.lists)
      text += c.death_line ? death_taunts[static_cast<int>(Floor(static_cast<double>(line_draw) * 3))]
                           : taunts[static_cast<int>(Floor(static_cast<double>(line_draw) * 4))];

    const int victim = c.victim, survivor = 3 - c.victim;
    EXPECT_EQ(TankModel(victim), -1);
    EXPECT_EQ(TanksAlive, 1);
    EXPECT_EQ(RoundRanking(2), PlayerName(victim));
    EXPECT_EQ(WinnerName, PlayerName(survivor));

    const std::string dump = run.Read("taunt.bin");
    ASSERT_EQ(dump.size(), 64000u + 768u);
    const auto* shown = reinterpret_cast<const std::uint8_t*>(dump.data());
    Set_Graphics_Mode();
    Draw_Panel(0, 179, 319, 199);
    Draw_Text_Centred(text, 186, Colour_Text);
    ASSERT_FALSE(scene::Pixels_Of(Colour_Text, 199).empty());  // the font is there to compare with
    EXPECT_EQ(Status_Bar(shown), Status_Bar(Host_Frame())) << "expected \"" << text << "\"";
    for (int y = victim == 1 ? 100 : 20, k = 0; k < 10; ++k)
      EXPECT_EQ(shown[(y + k) * 320 + (victim == 1 ? 155 : 25)], Colour_Sky);
  }
}

namespace {
void Last_Two_Run() {
  Start_Two_Tanks();
  CurrentPlayer = 1;
  field::Place(1, 150, 100);
  field::Place(2, 162, 100);
  ShotX = 160;
  ShotY = 104;
  Apply_Blast_Damage(15.0);
  key_after = Read_Key();
}
}  // namespace

TEST(Damage, TheLastTwoTanksInOneBlastLeaveTheHigherNumberedAsWinner) {
  const Game_Run run = Run_Game("dump first.bin\nkey a\ndump second.bin\nkey b\nkey c\n", Last_Two_Run);
  EXPECT_EQ(key_after, "c");  // a key for each taunt
  EXPECT_EQ(TanksAlive, 0);
  EXPECT_EQ(RoundRanking(2), "ALICE");
  EXPECT_EQ(RoundRanking(1), "BOB");
  EXPECT_EQ(WinnerName, "BOB");
  const std::string first = run.Read("first.bin"), second = run.Read("second.bin");
  ASSERT_EQ(first.size(), 64768u);
  ASSERT_EQ(second.size(), 64768u);
  auto at = [](const std::string& d, int x, int y) { return static_cast<std::uint8_t>(d[y * 320 + x]); };
  EXPECT_EQ(at(first, 155, 105), Colour_Sky);  // tank 1 went first ...
  EXPECT_EQ(at(first, 170, 105), scene::Body);
  EXPECT_EQ(at(second, 170, 105), Colour_Sky);  // ... then tank 2
  for (const std::string* d : {&first, &second}) {
    int text = 0;
    for (int i = 180 * 320; i < 199 * 320; ++i) text += static_cast<std::uint8_t>((*d)[i]) == Colour_Text;
    EXPECT_GT(text, 0);
  }
}

namespace {
bool frame_unchanged;
void Dead_Tank_Run() {
  Start_Two_Tanks();
  field::Place(1, 150, 100);
  TankModel(1) = -1;  // its picture stays on the screen, to show nothing is erased
  std::vector<std::uint8_t> before(Host_Frame(), Host_Frame() + 64000);
  Randomize(7);
  Destroy_Tank(1);
  frame_unchanged = std::memcmp(before.data(), Host_Frame(), 64000) == 0;
  next_draw = Rnd();
  key_after = Read_Key();
}
}  // namespace

TEST(Damage, DestroyingADeadTankShowsAndWaitsForNothing) {
  frame_unchanged = false;
  Run_Game("key q\n", Dead_Tank_Run);
  EXPECT_EQ(key_after, "q");
  EXPECT_TRUE(frame_unchanged);
  EXPECT_EQ(TanksAlive, 2);
  EXPECT_EQ(RoundRanking(2), "");
  Randomize(7);
  EXPECT_EQ(next_draw, Rnd());
}

namespace {
struct Shield_Swap {
  int first, second;  // the shield raised, then the one raised over it
};
const Shield_Swap* shield_swap = nullptr;

// Player 1 at x 20 raises one shield, player 2 shoots into the land far away, player 1 raises
// the second shield, player 2 shoots again, player 1 teleports to a random place.
void Shield_Swap_Round() {
  field::Flat(2, 5);
  Inventory(1, shield_swap->first) = 1;
  Inventory(1, shield_swap->second) = static_cast<Integer>(Inventory(1, shield_swap->second) + 1);
  Inventory(1, 12) = 1;
  ChosenWeapon(1) = static_cast<Integer>(shield_swap->first);
  Play_Round();
}

// The ring colours (17..25) a dump shows at the ring points of a tank standing at (x, y).
std::map<int, int> Ring_Colours_At(const std::vector<std::uint8_t>& frame, int x, int y,
                                   const std::set<std::pair<int, int>>& except = {}) {
  const Integer keep_x = TankX(8), keep_y = TankY(8);
  TankX(8) = static_cast<Integer>(x);
  TankY(8) = static_cast<Integer>(y);
  std::map<int, int> colours;
  for (const auto& [px, py] : scene::Ring(8)) {
    if (px < 0 || px > 319 || py < 0 || py > 199 || except.count({px, py})) continue;
    const int c = frame[static_cast<std::size_t>(py * 320 + px)];
    if (c >= 17 && c <= 25) ++colours[c];
  }
  TankX(8) = keep_x;
  TankY(8) = keep_y;
  return colours;
}
}  // namespace

TEST(Damage, ARaisedShieldReplacesTheRingUpAndNoRingPixelOutlivesIt) {
  const std::vector<Shield_Swap> cases = {{4, 1}, {1, 4}, {2, 3}, {3, 2}, {3, 3}};
  for (const Shield_Swap& c : cases) {
    SCOPED_TRACE(testing::Message() << "shield " << c.first << " then shield " << c.second);
    shield_swap = &c;
    const std::string next = c.first == c.second ? "" : "key X\n";
    const Game_Run run = Run_Game("key Space\ndump d0.bin\nkey Space\n" + next +
                                      "key Space\nstate s1.txt\ndump d1.bin\n"
                                      "key Space\nkey X\nkey Space\nstate s2.txt\ndump d2.bin\nkey Esc\n",
                                  Shield_Swap_Round);
    ASSERT_EQ(run.status, 0);
    const int x = field::Value(run, "s1.txt", "TankX(1)"), y = field::Value(run, "s1.txt", "TankY(1)");
    const int first_colour = 2 * (c.first + 1) + 15, second_colour = 2 * (c.second + 1) + 15;
    const std::map<int, int> first = Ring_Colours_At(field::Dumped_Frame(run, "d0.bin"), x, y);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first.begin()->first, first_colour);
    EXPECT_EQ(field::Value(run, "s1.txt", "ShieldStrength(1)"), c.second + 1);
    // The whole ring again, in the new shield's colour and no other.
    const std::map<int, int> second = Ring_Colours_At(field::Dumped_Frame(run, "d1.bin"), x, y);
    EXPECT_EQ(second, (std::map<int, int>{{second_colour, first.begin()->second}}));

    // The ring went with the tank: nothing in a ring colour is left at its old place.
    const int x2 = field::Value(run, "s2.txt", "TankX(1)"), y2 = field::Value(run, "s2.txt", "TankY(1)");
    ASSERT_NE(std::make_pair(x, y), std::make_pair(x2, y2));
    const std::vector<std::uint8_t> after = field::Dumped_Frame(run, "d2.bin");
    TankX(8) = static_cast<Integer>(x2);
    TankY(8) = static_cast<Integer>(y2);
    EXPECT_EQ(Ring_Colours_At(after, x, y, scene::Ring(8)), (std::map<int, int>{}));
    const std::map<int, int> moved = Ring_Colours_At(after, x2, y2);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.begin()->first, second_colour);
  }
}
