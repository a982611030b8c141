// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/round.h"
#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "core/state.h"
#include "field.h"
#include "harness.h"
#include "screen/graphics.h"
#include "screen/font.h"
#include "screens/score_table.h"
#include "screen/hand.h"
#include "screen/input.h"

namespace {
// Every player holds shields (weapon 1), which end a turn without a flight.
void Arm_With_Shields() {
  WeaponCount = 4;
  for (int p = 1; p <= 8; ++p) {
    Inventory(p, 1) = 9;
    ChosenWeapon(p) = 1;
  }
}


void Turn_Order_With_A_Dead_Player() {
  field::Flat(3);
  Arm_With_Shields();
  TankModel(2) = -1;
  TanksAlive = 2;
  WindChanges = 1;
  Randomize(99);
  Play_Round();
}
}  // namespace

TEST(Round, TurnsSkipDeadTanksAndDrawAWindForEachTurnHandedOn) {
  const Game_Run run = Run_Game("state t1.txt\nkey Space\nstate t2.txt\nkey Space\nstate t3.txt\nkey Esc\n",
                                Turn_Order_With_A_Dead_Player);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(State_Value(run.Read("t1.txt"), "CurrentPlayer"), "1");
  EXPECT_EQ(State_Value(run.Read("t2.txt"), "CurrentPlayer"), "3");
  EXPECT_EQ(State_Value(run.Read("t3.txt"), "CurrentPlayer"), "1");
  // The wind is drawn once for player 1, twice on the way to player 3 (player 2 is skipped),
  // then once more for player 1.
  Randomize(99);
  std::vector<int> winds;
  for (int i = 0; i < 4; ++i) winds.push_back(Random_Int(-10, 20));
  EXPECT_EQ(State_Value(run.Read("t1.txt"), "Wind"), std::to_string(winds[0]));
  EXPECT_EQ(State_Value(run.Read("t2.txt"), "Wind"), std::to_string(winds[2]));
  EXPECT_EQ(State_Value(run.Read("t3.txt"), "Wind"), std::to_string(winds[3]));
  // Each shield shot took one unit and raised the shield.
  EXPECT_EQ(State_Value(run.Read("t3.txt"), "ShieldKind(1)"), "1");
  EXPECT_EQ(State_Value(run.Read("t3.txt"), "ShieldStrength(3)"), "2");
  EXPECT_EQ(State_Value(run.Read("t3.txt"), "Inventory(1,1)"), "8");
  EXPECT_EQ(State_Value(run.Read("final-state.txt"), "QuitFlag"), "1");
}

namespace {
void Aim_Then_Leave() {
  field::Flat(2);
  Play_Round();
}
}  // namespace

TEST(Round, HeldArrowsAimAndEscLeavesWithoutBannerOrTable) {
  // Up held for 7 polls: 35 degrees; Right for 5: power 10 + 10; Left for 11 at power 20 stops at 0.
  const Game_Run run = Run_Game("hold Up 7\nhold Right 5\nstate a.txt\nhold Left 11\nstate b.txt\nkey Esc\n", Aim_Then_Leave);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(State_Value(run.Read("a.txt"), "TankAngle(1)"), "35");
  EXPECT_EQ(State_Value(run.Read("a.txt"), "TankPower(1)"), "20");
  EXPECT_EQ(State_Value(run.Read("b.txt"), "TankPower(1)"), "0");
  EXPECT_EQ(State_Value(run.Read("b.txt"), "QuitFlag"), "0");
  // Esc: no winner banner in the bar and no score table panel over the field.
  EXPECT_EQ(run.Pixel(60, 60), Colour_Sky);
  EXPECT_EQ(run.Pixel(160, 120), Colour_Sky);
}

namespace {
void Weapon_Keys() {
  field::Flat(2);
  WeaponCount = 5;
  Inventory(1, 2) = 3;
  Inventory(1, 4) = 1;
  ChosenWeapon(1) = 4;
  for (int w = 1; w <= 5; ++w) WeaponName(w) = "W" + std::to_string(w);
  Play_Round();
}
}  // namespace

TEST(Round, WeaponKeysStepThroughWeaponsWithUnits) {
  const Game_Run run = Run_Game(
      "state s0.txt\nkey x\nstate s1.txt\nkey z\nstate s2.txt\nkey Z\nstate s3.txt\nkey z\nstate s4.txt\nkey X\nstate s5.txt\nkey Esc\n",
      Weapon_Keys);
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> expected = {"4", "4", "2", "0", "0", "2"};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(State_Value(run.Read("s" + std::to_string(i) + ".txt"), "CurrentWeapon"), expected[i]) << i;
}

namespace {
void Hidden_Message() {
  field::Flat(2);
  Play_Round();
}
}  // namespace

TEST(Round, HiddenMessagePulsesUntilSpace) {
  // Each colour step is one pause of 8 ms: an idle of 2 delay units sees about six steps.
  const Game_Run run = Run_Game("key ShiftTab\nidle 2\ndump pulse.bin\nkey Space\ndump after.bin\nkey Esc\n", Hidden_Message);
  ASSERT_EQ(run.status, 0);
  const std::string pulse = run.Read("pulse.bin"), after = run.Read("after.bin");
  ASSERT_EQ(pulse.size(), 64768u);
  const int red = static_cast<unsigned char>(pulse[64000 + 254 * 3]);
  EXPECT_GE(red, 4);
  EXPECT_LE(red, 9);
  EXPECT_EQ(static_cast<unsigned char>(pulse[64000 + 254 * 3 + 1]), 0);
  EXPECT_GT(std::count(pulse.begin(), pulse.begin() + 320 * 8, static_cast<char>(254)), 20);  // the text is shown
  EXPECT_EQ(static_cast<unsigned char>(after[64000 + 254 * 3]), 0);
  EXPECT_EQ(std::count(after.begin(), after.begin() + 64000, static_cast<char>(254)), 0);      // and wiped
  EXPECT_GT(std::count(after.begin(), after.begin() + 320 * 16, static_cast<char>(15)), 10);   // the label is back
}

namespace {
void Score_Table() {
  Assign_Defaults();
  Set_Graphics_Mode();
  Load_Font();
  NumPlayers = 3;
  GameNumber = 4;
  PlayerName(1) = "AL";
  PlayerName(2) = "BO";
  PlayerName(3) = "AL";  // a twin: every place that bears the name pays the first
  Cash(1) = 2500;
  Cash(2) = 2500 + 305;
  Cash(3) = 7;
  RankCash(3) = 12345;  // row 3 is left as it was: nobody's name is CY
  RankName(3) = "OLD";
  RoundRanking(1) = "AL";
  RoundRanking(2) = "BO";
  RoundRanking(3) = "CY";
  Show_Score_Table();
}
}  // namespace

TEST(ScoreTable, PaysByPlaceAndSortsByCash) {
  const Game_Run run = Run_Game("key Enter\n", Score_Table);
  const std::string s = run.Read("final-state.txt");
  EXPECT_EQ(State_Value(s, "Cash(1)"), "4695");
  EXPECT_EQ(State_Value(s, "Cash(2)"), "4695");
  EXPECT_EQ(State_Value(s, "Cash(3)"), "7");
  // Old row 3 (12345) rises to the top; the two equal amounts keep their order of place.
  EXPECT_EQ(State_Value(s, "RankCash(1)"), "12345");
  EXPECT_EQ(State_Value(s, "RankName(1)"), "\"OLD\"");
  EXPECT_EQ(State_Value(s, "RankName(2)"), "\"AL\"");
  EXPECT_EQ(State_Value(s, "RankName(3)"), "\"BO\"");
  // Amounts are right-aligned on x = 260: " 4695" starts at 230, " 12345" at 224.
  EXPECT_EQ(run.Pixel(50, 50), 31);  // the panel
  auto ink_in = [&](int x0, int x1, int y) {
    int n = 0;
    for (int x = x0; x <= x1; ++x)
      for (int r = 1; r <= 5; ++r) n += run.Pixel(x, y + r) == 15;
    return n;
  };
  EXPECT_EQ(ink_in(224, 229, 80), 0);  // the blank of " 12345"
  EXPECT_GT(ink_in(231, 259, 80), 0);
  EXPECT_EQ(ink_in(224, 235, 90), 0);  // " 4695": blank at 230..235, digits from 236
  EXPECT_GT(ink_in(237, 259, 90), 0);
  EXPECT_EQ(ink_in(260, 269, 80), 0);
}

// A whole round through the real program: player 1 fires straight up at power 0 and the shell
// drops back onto its own tank; the taunt, the banner and the score table each take a key, and
// both players leave the shop before the second round.
// Seed 11 gives a light wind (1.25 pixels of drift a unit of wind on the way down), so the shell
// cannot miss the tank.
TEST(Round, ARoundPlayedToItsEndPaysByPlace) {
  const Game_Run run = Run_Game(
      Keys_To_Round + "hold Up 18\nhold Left 5\nkey Space\nstate taunt.txt\nkey Space\nkey Space\nstate table.txt\nkey Space\nkey Enter\nkey Enter\n"
      "state next.txt\nkey Esc\n",
      nullptr, nullptr, 11);
  ASSERT_EQ(run.status, 0);
  const std::string taunt = run.Read("taunt.txt"), table = run.Read("table.txt"), next = run.Read("next.txt");
  EXPECT_EQ(State_Value(taunt, "TankModel(1)"), "-1");
  EXPECT_EQ(State_Value(taunt, "TanksAlive"), "1");
  EXPECT_EQ(State_Value(taunt, "RoundRanking(2)"), "\"AL\"");
  EXPECT_EQ(State_Value(table, "WinnerName"), "\"BO\"");
  EXPECT_EQ(State_Value(table, "RoundRanking(1)"), "\"BO\"");
  EXPECT_EQ(State_Value(table, "Cash(1)"), "4390");
  EXPECT_EQ(State_Value(table, "Cash(2)"), "4695");
  EXPECT_EQ(State_Value(table, "RankName(1)"), "\"BO\"");
  // The next round has begun: new tanks, both alive, player 1 to play.
  EXPECT_EQ(State_Value(next, "GameNumber"), "2");
  EXPECT_EQ(State_Value(next, "TanksAlive"), "2");
  EXPECT_EQ(State_Value(next, "CurrentPlayer"), "1");
  EXPECT_EQ(State_Value(next, "TankAngle(1)"), "0");
}

namespace {
// A hand of the test's own for player 1's turns: it holds Up for four passes of the aiming loop,
// then fires. It tells what the loop asked of it.
struct Test_Hand {
  bool on = false;
  int takes = 0, releases = 0, polls = 0, reads = 0;
  std::vector<std::string> keyboard;  // what the keyboard gave under it
};
Test_Hand test_hand;

constexpr Player_Hand Scripted_Hand = {
    [](Hand_Place place, int player) {
      if (!test_hand.on || place != Hand_Place::Aiming || player != 1) return false;
      ++test_hand.takes;
      return true;
    },
    [](Hand_Place) { ++test_hand.releases; },
    [](const std::string& keyboard_key) -> std::string {
      ++test_hand.reads;
      if (!keyboard_key.empty()) test_hand.keyboard.push_back(keyboard_key);
      return test_hand.polls == 6 ? " " : "";
    },
    [] { KeyDown(Scan_Up) = ++test_hand.polls <= 4; },
    [](bool) {},
    [](const Mouse_Limit&) {},
    [] { return 0; },
    [] { return 0; },
    [] { return 0; },
};
}  // namespace

// The aiming loop says whose hand plays: a hand that takes player 1 aims and fires that turn with
// its own keys (what the keyboard types meanwhile goes to the hand, not the game), and is done
// with before the shot flies; player 2's turn is the keyboard's again.
TEST(Round, TheAimingLoopsReadsAreAnsweredByTheHandThatTakesThePlayer) {
  test_hand = Test_Hand{};
  test_hand.on = true;
  Install_Hand(Scripted_Hand);
  const Game_Run run = Run_Game("key x\nidle 400\nstate p2.txt\nkey Esc\n", Aim_Then_Leave);
  test_hand.on = false;
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(test_hand.takes, 1);
  EXPECT_EQ(test_hand.releases, 1);
  EXPECT_EQ(test_hand.polls, 6);
  EXPECT_EQ(test_hand.reads, 6);  // one read a pass, none once it fired
  EXPECT_EQ(test_hand.keyboard, std::vector<std::string>{"x"});
  EXPECT_EQ(State_Value(run.Read("p2.txt"), "TankAngle(1)"), "20");
  EXPECT_EQ(State_Value(run.Read("p2.txt"), "CurrentPlayer"), "2");
  EXPECT_EQ(State_Value(run.Read("p2.txt"), "QuitFlag"), "0");
}
