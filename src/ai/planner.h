// SPDX-License-Identifier: GPL-2.0-or-later
// How a computer player chooses its turn: which enemy, which weapon, which angle and power, and
// for the weapons aimed with the mouse where to click.
//
// Every level tries its candidate shots on the battlefield as it stands, with the game's own
// flight (weapons/flight.h) on the screen itself, so a shot it tries ends exactly where the same
// shot fired would. The strongest level tries every angle and power and takes the best plan for
// the enemy it chooses; the weaker ones try fewer, choose their enemies and weapons worse, and
// aim at a spot on the ground beside their enemy, an error that shrinks with every shell of
// theirs they see fall at that enemy; the weakest also keeps much of its last error, correcting
// only part of it each time, as a beginner does. Thinking is bounded: a fixed number of
// flights, each of a bounded number of steps, and every plan ends in an action.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ai/kinds.h"
#include "core/state.h"

// What the computer will do this turn.
struct Turn_Plan {
  int weapon = 0;      // 0 = the standard cannon, else a weapon it holds a unit of
  int angle = 0;       // 0..180, a multiple of 5
  int power = 10;      // 0..250, even
  int target = 0;      // the enemy it means, 0 for none
  int click_x = -1;    // weapons aimed with the mouse: the screen column to click
  int click_y = -1;    //   and row; -1 when the weapon needs no click
  bool flies = false;  // a shell's flight: it ends at impact_x, impact_y as tried
  int impact_x = 0, impact_y = 0;
  bool expects_kill = false;  // the tried shot destroys its enemy
  double aim_error = 0;       // the weaker levels: columns from the enemy's centre to the spot aimed at
};

// What a level does differently; Level_Rules_Of(kind) for kinds 1..Computer_Levels.
struct Level_Rules {
  const char* name;       // on the name-entry screen
  int angle_step;         // the angles it tries: 0, step, 2 * step .. 180
  int power_step;         // the powers it tries: 0, step .. 250 (even steps)
  double aim_error;       // pixels: the spread of its first shot's aiming point
  double error_decay;     // the spread's factor for every shell it has seen fall
  double error_kept;      // the part of its last error at that enemy it repeats (it corrects the rest)
  bool finds_best_enemy;  // tries every enemy for the best plan, not only the one it picks
};
const Level_Rules& Level_Rules_Of(int kind);

// The shot it would choose now for the current player, whose turn has begun (its status bar
// and barrel are drawn). Draws from Rnd; the screen and every global are as they were after.
Turn_Plan Plan_Turn();
// Tells the planner a shot was fired by its plan, so the aim of the next one improves.
void Note_Shot_Fired(const Turn_Plan& plan);
// Forgets what the computers saw fall: a new tournament.
void Forget_Shots();

// The battlefield as the current player's shell will meet it when fired, set up on the screen
// for the planner's tries and put back exactly when this goes: the player's label cleared as
// firing clears it, the barrel drawn at the angle of the try. A try runs the flight's own
// steps and stop tests; only steps that provably meet nothing (high above the screen, or far
// from every pixel and edge that stops a shell, by a distance map made once) are counted
// without being computed, so a try ends exactly where the shot fired would.
class Shot_Trials {
 public:
  Shot_Trials();
  ~Shot_Trials();
  Shot_Trials(const Shot_Trials&) = delete;
  Shot_Trials& operator=(const Shot_Trials&) = delete;

  // Where the current player's shell fired at this angle and power ends, with the flight's own
  // launch, path and stop tests. False for a flight that never ends, or has not ended after
  // Max_Trial_Steps steps (a shell that high and far cannot be aimed).
  bool Impact(int angle, int power, int& x, int& y);
  // The same battlefield with no barrel at all, as the weapons that take the barrel away
  // first (the teleports, the diggers) meet it; for looking at places, not for flights.
  void Without_Barrel();

  static constexpr int Max_Trial_Steps = 4000;

 private:
  void Measure_Clearance();

  std::vector<std::uint8_t> saved_;
  std::vector<std::uint8_t> clearance_;
  int barrel_angle_ = -1;
};
