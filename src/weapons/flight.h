// SPDX-License-Identifier: GPL-2.0-or-later
// The shell's flight: gravity, wind and the path formula, drawn one white pixel a step.
#pragma once

#include <cstdint>
#include <functional>

#include "core/state.h"

// The time a flight (and the trajectory preview's probe) moves on per step: the single 0.05
// taken into double arithmetic, as every factor of the path formula is.
inline constexpr double Flight_Time_Step = static_cast<double>(0.05f);

// The launch of a flight from the current player's angle and power: VelX, VelY, FlightTime = 0,
// and Wind multiplied by five until Land_Shell gives it back.
void Launch_Shell();
// Gives the wind back its own value after a flight (or the preview's probe) has ended.
void Land_Shell();

// P(t) from a start point with the current VelX, VelY, Gravity and Wind (which holds five times
// the wind while a shot flies), stored into 16-bit coordinates (rounded, saturating).
void Path_Point(int x0, int y0, double t, Integer& x, Integer& y);
// The same formula with every term given: the launch velocity, five times the wind and the
// gravity. The barrage's shells (at rest, no wind) and the beam (no wind, no gravity) leave
// terms out by passing 0.
void Path_Point_Of(int x0, int y0, double vel_x, double vel_y, double wind5, double gravity, double t, Integer& x,
                   Integer& y);
// True when a shell at rest on the top row, under `gravity`, reaches the screen's second row
// within an hour of steps that each wait `step_units` delay units.
bool Falls_From_Rest_Within_An_Hour(double gravity, double step_units);
// True when (x, y) is one of the 60 points of the player's own shield ring (strength above 0).
bool Own_Shield_Hit(int x, int y, int player);

// One animated flight of the current player's shell from a start point, then the impact action
// once with ShotX/ShotY as its centre. Steps out of sight above the screen take no time. A
// flight that cannot meet a stop condition within an hour ends as a miss, without impact, as
// soon as that is certain.
void Fly_Shell(int start_x, int start_y, const std::function<void()>& impact);

// The globals a flight changes, and the angle and power of the player whose shell it is: saved
// when this is made and put back when it goes, so a shot can be tried and leave no trace.
class Saved_Shot {
 public:
  explicit Saved_Shot(int player);
  ~Saved_Shot();
  Saved_Shot(const Saved_Shot&) = delete;
  Saved_Shot& operator=(const Saved_Shot&) = delete;

 private:
  int player_;
  Integer angle_, power_, wind_, x_, y_;
  double vel_x_, vel_y_, time_;
};

// A shot tried without firing it: the current player's shell at this angle and power from its
// barrel tip as it stands on the screen, with the flight's own launch, path, steps and stop
// tests, drawn nowhere and taking no time, for at most `most_steps` steps. True when it ends
// with an impact, at (x, y); false for a miss, or a shell still flying then. The pixels the
// flight paints as it goes (the barrel tip, its own ring) are put back, and so is every global
// (Saved_Shot).
//
// Only steps that provably meet nothing are counted without being computed: high above the
// screen before the shell comes back down or reaches a side, and, given `clearance` (for each
// pixel the chessboard distance to the nearest that could stop the shell, 0 where unknown,
// 320 x 200), the steps whose points stay within it. So a try ends exactly where the shot
// fired would.
bool Trial_Flight(int angle, int power, int most_steps, const std::uint8_t* clearance, int& x, int& y);
