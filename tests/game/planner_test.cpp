// SPDX-License-Identifier: GPL-2.0-or-later
// How the computer players choose their shots: bounded thinking whatever the settings, no
// futile shot fired again and again, and rounds of computers alone that always end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "ai/kinds.h"
#include "ai/planner.h"
#include "battlefield/status_bar.h"
#include "core/state.h"
#include "field.h"
#include "first_turn.h"
#include "flow/round.h"
#include "harness.h"
#include "run_body.h"
#include "seats/seats.h"
#include "settings_record.h"

namespace {
// The watch of the first turn is asked before the game's own hands, which every run installs.
class Watching_Hand_First : public testing::Environment {
 public:
  void SetUp() override { Install_Hand(first_turn::Watching_Hand()); }
};
testing::Environment* const Watching = testing::AddGlobalTestEnvironment(new Watching_Hand_First);

// Player p of the flat field becomes a computer of a level, its turn not yet begun.
void Make_Computer(int p, int level) {
  Reset_Seat(p);
  PlayerKind(p) = static_cast<Integer>(level);
}

double Cpu_Ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The current player's plan as its turn starts, and the CPU time it took (a busy machine's
// other work does not count).
Turn_Plan Timed_Plan(double& ms) {
  CurrentWeapon = 0;
  Draw_Status_Bar();
  Draw_Aim();
  const double t0 = Cpu_Ms();
  const Turn_Plan plan = Plan_Turn();
  ms = Cpu_Ms() - t0;
  Erase_Aim(CurrentPlayer);
  return plan;
}

// Player 1's turn as the round plays it: its plan's barrel, power and weapon set, the shot seen
// by the planner and fired.
void Play_Planned_Turn() {
  double ms = 0;
  const Turn_Plan plan = Timed_Plan(ms);
  Erase_Aim(1);
  TankAngle(1) = static_cast<Integer>(plan.angle);
  TankPower(1) = static_cast<Integer>(plan.power);
  CurrentWeapon = static_cast<Integer>(plan.weapon);
  Draw_Aim();
  Note_Shot_Fired(plan);
  Fire_Shot();
}
}  // namespace

TEST(Planner, EveryLevelPlansItsTurnInBoundedTimeWhateverTheGravity) {
  // The budget is 20 ms a turn in a release build; this bound leaves room for a debug build on
  // a busy machine and still catches a turn that counts out a skip of a billion steps.
  constexpr double Bound_Ms = 400;
  for (float gravity : {1e-6f, 1e-4f, 0.01f, 0.3f, 9.8f, 0.0f, -50.0f}) {
    for (int level = 1; level <= Computer_Levels; ++level) {
      double ms = 0;
      Turn_Plan plan;
      const Game_Run run = Run_Body([&] {
        field::Flat(2);
        Fill_Box(150, 90, 170, 149, Colour_Land);  // a hill between them: some shots fly long
        field::Place(2, 230, 140);
        Gravity = gravity;
        Wind = 0;
        Make_Computer(1, level);
        plan = Timed_Plan(ms);
      });
      ASSERT_EQ(run.status, 0) << gravity;
      EXPECT_LT(ms, Bound_Ms) << "gravity " << gravity << " level " << level;
      EXPECT_GE(plan.angle, 0);
      EXPECT_LE(plan.angle, 180);
    }
  }
}

// Eight computers on nearly flat land with a fortune to spend (levels 3,1,1,3,2,1,1,1): under
// these settings the last two once fired the same miss for ever, and with no gravity or an
// upward one many tournaments never ended. Each tournament of ten rounds ends by itself.
class Computers_Alone : public testing::TestWithParam<float> {};

TEST_P(Computers_Alone, TheirTournamentEnds) {
  const float gravity = GetParam();
  std::string script = "key Enter\nkey Enter\nkey Enter\n" + Keys("Down", 5) + "key Enter\n";
  for (int level : {3, 1, 1, 3, 2, 1, 1, 1}) script += Keys("Right", level) + "key Enter\n";
  script += "idle 400000\nstate end.txt\nquit\n";
  Next_Settings() = Settings_Record{};
  Next_Settings().gravity = gravity;
  Next_Settings().steepness = 1;
  Next_Settings().initial_cash = 20000;
  Next_Settings().players = 8;
  const Game_Run run = Run_Game(script, nullptr, Write_Next_Settings, 1085);
  ASSERT_EQ(run.status, 0);
  const std::string end = run.Read("end.txt");
  ASSERT_EQ(State_Value(end, "Gravity"), testing::PrintToString(gravity));
  EXPECT_EQ(State_Value(end, "GameNumber"), "11") << "all ten rounds played";
  EXPECT_EQ(State_Value(end, "PlayerKind(8)"), "1");
}

INSTANTIATE_TEST_SUITE_P(Planner, Computers_Alone, testing::Values(9.8f, 0.0f, -50.0f));

TEST(Planner, NoLevelFiresAtTheSamePointMoreThanTwice) {
  // A hill between player 1 and its enemy, and a wind against it that no shell of its own beats:
  // every shot it can fire is a miss. It plays twelve turns in a row (the enemy never gets one),
  // each fired as the round fires it; its shells may fall anywhere but at one point again and
  // again.
  constexpr int Turns = 12;
  for (int level = 1; level <= Computer_Levels; ++level) {
    std::map<std::pair<int, int>, int> landings;
    bool enemy_lives = true;
    const Game_Run run = Run_Body([&] {
      field::Flat(2);
      Fill_Box(60, 70, 95, 149, Colour_Land);
      field::Place(2, 230, 140);
      Wind = -10;
      Make_Computer(1, level);
      Make_Computer(2, 1);
      for (int turn = 0; turn < Turns; ++turn) {
        Play_Planned_Turn();
        ++landings[{ShotX, ShotY}];
      }
      enemy_lives = TankModel(2) != -1;
    });
    ASSERT_EQ(run.status, 0) << level;
    ASSERT_TRUE(enemy_lives) << level << ": the enemy was out of reach";
    for (const auto& [at, shells] : landings)
      EXPECT_LE(shells, 2) << "level " << level << ": shells at " << at.first << "," << at.second;
  }
}

TEST(Planner, TheWeakestWalksItsShellsInSlowlyAsABeginnerDoes) {
  // A still enemy 180 columns away on the flat field, and only the rookie plays: its misses come
  // nearer as it corrects part of each, and it destroys the enemy in the end; but it learns
  // slowly, so a person who corrects half of each miss gets there about as soon.
  std::vector<int> kill_turns;
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    std::vector<int> misses;
    bool destroyed = false;
    const Game_Run run = Run_Body(
        [&] {
          field::Flat(2, seed);
          field::Place(2, 200, 140);
          Make_Computer(1, 1);
          Make_Computer(2, 1);
          for (int turn = 0; turn < 40 && TankModel(2) != -1; ++turn) {
            Play_Planned_Turn();
            if (TankModel(2) != -1) misses.push_back(std::abs(ShotX - (TankX(2) + 4)));
          }
          destroyed = TankModel(2) == -1;
        },
        "key Enter\nkey Enter\nkey Enter\n");  // the waits after the enemy's end
    ASSERT_EQ(run.status, 0) << seed;
    EXPECT_TRUE(destroyed) << "seed " << seed;
    kill_turns.push_back(static_cast<int>(misses.size()) + 1);
    if (misses.size() < 6) continue;
    const auto sum = [](auto from, auto to) { return std::accumulate(from, to, 0); };
    EXPECT_LT(sum(misses.end() - 3, misses.end()), sum(misses.begin(), misses.begin() + 3)) << "seed " << seed;
  }
  std::sort(kill_turns.begin(), kill_turns.end());
  EXPECT_GE(kill_turns[kill_turns.size() / 2], 8) << "the median turn of the kill";
}

TEST(Planner, TheStrongestDestroysAStillEnemyInItsFirstTurnWheneverAShotOfItsCan) {
  // Real rounds with the default settings. On seeds 2, 3, 9 and 10 it raises its shield: there a
  // wind of 6 to 10 against it, stronger than gravity's pull, turns every shell it can aim back
  // before a hill or short of the person, so no shot of its weapons reaches.
  int in_reach = 0;
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    first_turn::Arm();
    const Game_Run run = Run_Game(first_turn::Script(), nullptr, nullptr, seed);
    ASSERT_EQ(run.status, 0) << seed;
    const first_turn::Outcome r = first_turn::Result();
    ASSERT_TRUE(r.seen) << seed;
    const bool named = seed == 2 || seed == 3 || seed == 9 || seed == 10;
    if (named) {
      EXPECT_FALSE(r.reach) << "seed " << seed;
    }
    if (r.reach) {
      EXPECT_TRUE(r.killed) << "seed " << seed;
    }
    EXPECT_FALSE(r.reach && r.shielded) << "seed " << seed << ": a shield with a kill in reach";
    in_reach += r.reach;
  }
  // Which of the others are in reach depends on what it bought: a kill on seed 6 takes a flash
  // shell, which it buys only where the cannon cannot kill.
  EXPECT_GE(in_reach, 5);
}
