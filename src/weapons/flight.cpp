// SPDX-License-Identifier: GPL-2.0-or-later
#include "weapons/flight.h"

#include <algorithm>
#include <cmath>

#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "host/host.h"
#include "screen/graphics.h"

namespace {
// The factors of the path formula are single values taken into double arithmetic.
constexpr double Wind_Factor = static_cast<double>(0.02f);
constexpr double Gravity_Factor = static_cast<double>(0.1f);
constexpr double Vertical_Scale = static_cast<double>(0.5714286f);

constexpr int Shell_Colour = 15;

// An hour of the waits a flight in sight takes, in delay units. Out of sight above the screen
// the steps take no time; there the path is followed as far as an hour of flight at the
// quickest shoot speed the menus offer (15) would take it: 108 000 time units.
constexpr double Hour_Units = 3600 / Host_Delay_Unit_Seconds;
constexpr double Out_Of_Sight_Limit = Hour_Units * 15 * Flight_Time_Step;

// Paints a pixel of the flight; true when it was on the screen. A point off the screen is left
// alone: clamping it onto the edge would put a sky or ring-coloured dot where the shell never was.
bool Paint(Integer x, Integer y, int colour) {
  if (Read_Point(x, y) < 0) return false;
  Plot_Pixel(x, y, colour);
  return true;
}

bool Stops_Here() {
  if (ShotY > 178) return true;  // the status bar rows, or below the screen
  if (ShotX > 318) return true;
  if (ShotX < 1) return true;
  return ShotY > 0 && Read_Point(ShotX, ShotY) != Colour_Sky;
}

// Some flights under zero or negative gravity can never meet a stop condition; they end as a
// miss. The shell's downward speed is -VelY + 2 * 0.1 * Gravity * t (times the vertical scale).
// With Gravity <= 0 it never grows, so once it is zero or upward it stays so, and the row can
// only go up the screen or stay where it is. Asked after a step that did not stop:
//  - above the screen (ShotY <= 0) such a shell is never drawn or tested against pixels again
//    and never reaches the bottom: a miss, even if it would drift out at a side one day;
//  - on the screen, a shell that does not move at all would stand on its sky pixel for ever: no
//    vertical speed at Gravity exactly 0, no wind, and |VelX| below 1e-6 (a millionth of a
//    pixel per time unit needs ten million steps to move half a pixel). In play that is power
//    0: cos(90 degrees) is about -2e-10, not 0, but at 90 degrees and any power the shell rises
//    and ends above the screen; sin(180 degrees) is about -4e-10, a slow fall, but then VelX is
//    the whole power and the shell leaves at the left edge.
bool Never_Stops() {
  if (Gravity > 0) return false;
  const double downward = -VelY + 2.0 * Gravity_Factor * Gravity * FlightTime;
  if (downward > 0) return false;
  if (ShotY <= 0) return true;
  return VelY == 0 && Gravity == 0 && Wind == 0 && std::fabs(VelX) < 1e-6;
}

// The least and the greatest of c0 + c1 t + c2 t² for t0 <= t <= t1.
void Quadratic_Range(double c0, double c1, double c2, double t0, double t1, double& lo, double& hi) {
  const double a = c0 + (c1 + c2 * t0) * t0, b = c0 + (c1 + c2 * t1) * t1;
  lo = std::min(a, b);
  hi = std::max(a, b);
  if (c2 != 0) {
    const double apex = -c1 / (2 * c2);
    if (apex > t0 && apex < t1) {
      const double v = c0 + (c1 + c2 * apex) * apex;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
}

// The path's unrounded x and y over flight times t0..t1 (Path_Point's formula).
void Path_Range(int x0, int y0, double t0, double t1, double& x_lo, double& x_hi, double& y_lo, double& y_hi) {
  Quadratic_Range(x0, VelX, Wind * Wind_Factor, t0, t1, x_lo, x_hi);
  Quadratic_Range(y0 * 1.0, -VelY * Vertical_Scale, Gravity_Factor * Gravity * Vertical_Scale, t0, t1, y_lo, y_hi);
}

// A flight that cannot end within an hour ends as a miss as soon as that is certain, asked
// after a step that did not stop, with `waited` the delay units spent in sight so far:
//  - out of sight above the screen, a shell that can neither come back into view (row 1 or
//    below) nor reach a side before the path's limit;
//  - in sight, an hour of waiting spent, or a shell whose pixel does not change for the rest of
//    that hour: it stands on sky, and nothing else on the screen changes while it flies.
// The ranges are those of the unrounded path, with a little room, so a shell that might come
// back or move is always followed.
bool Out_Of_Reach(int x0, int y0, double waited) {
  double x_lo, x_hi, y_lo, y_hi;
  if (ShotY <= 0) {
    if (FlightTime >= Out_Of_Sight_Limit) return true;
    Path_Range(x0, y0, FlightTime, Out_Of_Sight_Limit, x_lo, x_hi, y_lo, y_hi);
    return y_hi < 0.4 && x_lo > 0.6 && x_hi < 318.4;
  }
  const double steps_left = (Hour_Units - waited) * ShootSpeed;
  if (steps_left < 1) return true;
  Path_Range(x0, y0, FlightTime, FlightTime + (steps_left + 1) * Flight_Time_Step, x_lo, x_hi, y_lo, y_hi);
  return To_Integer(x_lo - 1e-6) == To_Integer(x_hi + 1e-6) && To_Integer(y_lo - 1e-6) == To_Integer(y_hi + 1e-6);
}
}  // namespace

bool Falls_From_Rest_Within_An_Hour(double gravity, double step_units) {
  if (!(gravity > 0)) return false;
  // Row 1 is reached once the drop passes half a pixel (rounding to even keeps 0.5 on row 0).
  const double time_to_row_1 = std::sqrt(0.5 / (Gravity_Factor * gravity * Vertical_Scale));
  return time_to_row_1 / Flight_Time_Step * step_units <= Hour_Units;
}

void Launch_Shell() {
  const double angle = TankAngle(CurrentPlayer) / 180.0 * 3.141592654;
  VelX = std::cos(angle) * TankPower(CurrentPlayer);
  VelY = std::sin(angle) * TankPower(CurrentPlayer);
  Wind = static_cast<Integer>(5 * Wind);
  FlightTime = 0;
}

void Land_Shell() { Wind = static_cast<Integer>(Round(Wind / 5.0)); }

void Path_Point(int x0, int y0, double t, Integer& x, Integer& y) {
  Path_Point_Of(x0, y0, VelX, VelY, Wind, Gravity, t, x, y);
}

void Path_Point_Of(int x0, int y0, double vel_x, double vel_y, double wind5, double gravity, double t, Integer& x,
                   Integer& y) {
  x = To_Integer(x0 + vel_x * t + wind5 * Wind_Factor * t * t);
  y = To_Integer(y0 + (-t * vel_y + Gravity_Factor * gravity * t * t) * Vertical_Scale);
}

bool Own_Shield_Hit(int x, int y, int player) {
  if (ShieldStrength(player) <= 0) return false;
  // Most steps are far from the ring: a box around it spares the 60 points.
  const double cx = TankX(player) + 4.5, cy = TankY(player) + 4.5, reach = ShieldRadius + 1;
  if (!(cx - reach < x && x < cx + reach && cy - reach < y && y < cy + reach)) return false;
  for (int k = 0; k < 60; ++k) {
    int rx = 0, ry = 0;
    Shield_Ring_Point(player, k, rx, ry);
    if (rx == x && ry == y) return true;
  }
  return false;
}

void Fly_Shell(int start_x, int start_y, const std::function<void()>& impact) {
  Launch_Shell();
  Path_Point(start_x, start_y, 0, ShotX, ShotY);
  bool passed_ring = false;  // this step's pixel is the own ring's, not the shell's
  double waited = 0;         // delay units of the steps in sight
  for (;;) {
    bool shown = false;  // the step changed the screen
    // The first step paints the barrel tip sky; later ones erase the shell pixel, which was
    // painted only over sky. A ring pixel crossed keeps its ring colour.
    if (passed_ring)
      passed_ring = false;
    else if (ShotY > 0)
      shown |= Paint(ShotX, ShotY, Colour_Sky);

    Path_Point(start_x, start_y, FlightTime, ShotX, ShotY);

    if (Own_Shield_Hit(ShotX, ShotY, CurrentPlayer)) {
      shown |= Paint(ShotX, ShotY, ShieldStrength(CurrentPlayer) * 2 + 15);
      passed_ring = true;
    } else if (Stops_Here()) {
      impact();
      Land_Shell();
      return;
    }
    if (Never_Stops() || Out_Of_Reach(start_x, start_y, waited)) {  // no shell pixel is shown at this point
      Land_Shell();
      return;
    }
    if (!passed_ring && ShotY > 0) shown |= Paint(ShotX, ShotY, Shell_Colour);

    FlightTime += Flight_Time_Step;
    // Out of sight above the screen a step changes nothing a player sees: it takes no time.
    if (shown) {
      Wait_Delay(1.0 / ShootSpeed);
      waited += 1.0 / ShootSpeed;
    }
  }
}

Saved_Shot::Saved_Shot(int player)
    : player_(player), angle_(TankAngle(player)), power_(TankPower(player)), wind_(Wind), x_(ShotX), y_(ShotY),
      vel_x_(VelX), vel_y_(VelY), time_(FlightTime) {}

Saved_Shot::~Saved_Shot() {
  TankAngle(player_) = angle_;
  TankPower(player_) = power_;
  Wind = wind_;
  ShotX = x_;
  ShotY = y_;
  VelX = vel_x_;
  VelY = vel_y_;
  FlightTime = time_;
}

namespace {
// The steps ahead a shell above the screen takes without meeting anything: at rows 0 and above
// nothing is tested but the side edges, so the steps until it is about to come back down or
// about to reach a side need no path point. FlightTime moves on by the same additions the
// flight makes, so the step after lands on the same point. Only for a gravity that brings the
// shell down; a few steps short of either limit every step is taken again. At most `most`
// steps: under a feather of gravity the shell may stay up for billions of them, and a trial
// that long has ended unanswered anyway.
int Skip_Out_Of_Sight(int x0, int y0, int most) {
  if (ShotY > -2 || Gravity <= 0) return 0;
  const double now = FlightTime;
  // The later time the row is -3: the shell is on its way back down there.
  const double a = Gravity_Factor * Gravity * Vertical_Scale, b = -VelY * Vertical_Scale;
  const double discriminant = b * b - 4 * a * (y0 + 3.0);
  if (discriminant < 0) return 0;
  double horizon = (-b + std::sqrt(discriminant)) / (2 * a);
  // The first time after now the column is 4 or 315.
  const double ax = Wind * Wind_Factor;
  for (double edge : {4.0, 315.0}) {
    const double c = x0 - edge;
    if (std::fabs(ax) < 1e-12) {
      if (std::fabs(VelX) > 1e-12 && -c / VelX > now) horizon = std::min(horizon, -c / VelX);
      continue;
    }
    const double d = VelX * VelX - 4 * ax * c;
    if (d < 0) continue;
    for (double root : {(-VelX - std::sqrt(d)) / (2 * ax), (-VelX + std::sqrt(d)) / (2 * ax)})
      if (root > now) horizon = std::min(horizon, root);
  }
  if (x0 + VelX * now + ax * now * now < 4 || x0 + VelX * now + ax * now * now > 315) return 0;
  const double steps = (horizon - now) / Flight_Time_Step - 3;
  if (!(steps >= 4)) return 0;
  const int skip = steps < most ? static_cast<int>(steps) : most;
  for (int k = 0; k < skip; ++k) FlightTime += Flight_Time_Step;
  return skip;
}

// Steps ahead that stay in open sky: the shell is nearer no pixel that stops it, nor any edge,
// than its clearance, and the points of those steps lie within it, so testing them would find
// nothing. The bound takes the shell's speed and acceleration at this step and a pixel for each
// rounding. Only for a gravity that brings the shell down (the flight's endless cases are
// decided step by step).
int Skip_In_Clear_Sky(const std::uint8_t* clearance, int most) {
  if (clearance == nullptr || Gravity <= 0 || ShotX < 0 || ShotX > 319 || ShotY < 0 || ShotY > 199) return 0;
  const double reach = clearance[ShotY * Host_Screen_Width + ShotX] - 2.5;
  if (reach < 2) return 0;
  const double t = FlightTime - Flight_Time_Step;  // the time of the point just tested
  const double ax = Wind * Wind_Factor, ay = Gravity_Factor * Gravity * Vertical_Scale;
  const double vx = VelX + 2 * ax * t, vy = (-VelY + 2 * Gravity_Factor * Gravity * t) * Vertical_Scale;
  // The longest s with |v| s + |a| s^2 <= reach, for each axis.
  auto longest = [reach](double v, double a) {
    v = std::fabs(v);
    a = std::fabs(a);
    if (a < 1e-12) return v < 1e-12 ? 1e9 : reach / v;
    return (-v + std::sqrt(v * v + 4 * a * reach)) / (2 * a);
  };
  const double s = std::min(longest(vx, ax), longest(vy, ay));
  const int skip = std::min(static_cast<int>(s / Flight_Time_Step) - 1, most);
  if (skip < 1) return 0;
  for (int k = 0; k < skip; ++k) FlightTime += Flight_Time_Step;
  return skip;
}
}  // namespace

bool Trial_Flight(int angle, int power, int most_steps, const std::uint8_t* clearance, int& x, int& y) {
  const int p = CurrentPlayer;
  const Saved_Shot saved(p);
  TankAngle(p) = static_cast<Integer>(angle);
  TankPower(p) = static_cast<Integer>(power);

  // The flight paints the barrel tip sky at its first step and its own ring where it crosses
  // it; those pixels are put back afterwards.
  struct Pixel {
    int index;
    std::uint8_t colour;
  };
  Pixel touched[8];
  int touched_count = 0;
  auto paint = [&](Integer px, Integer py, int colour) {
    if (Read_Point(px, py) < 0) return;
    const int index = py * Host_Screen_Width + px;
    if (touched_count < 8) touched[touched_count++] = {index, Host_Frame()[index]};
    Host_Frame()[index] = static_cast<std::uint8_t>(colour);
  };

  Integer x0 = 0, y0 = 0;
  Get_Barrel_Tip(x0, y0);
  Launch_Shell();
  Path_Point(x0, y0, 0, ShotX, ShotY);
  bool ended = false;
  for (int step = 0; step < most_steps; ++step) {
    if (step == 0 && ShotY > 0) paint(ShotX, ShotY, Colour_Sky);
    Path_Point(x0, y0, FlightTime, ShotX, ShotY);
    if (Own_Shield_Hit(ShotX, ShotY, p)) {
      paint(ShotX, ShotY, ShieldStrength(p) * 2 + 15);
    } else if (Stops_Here()) {
      ended = true;
      break;
    }
    if (Never_Stops()) break;
    FlightTime += Flight_Time_Step;
    step += ShotY < 0 ? Skip_Out_Of_Sight(x0, y0, most_steps) : Skip_In_Clear_Sky(clearance, most_steps);
  }
  x = ShotX;
  y = ShotY;
  Land_Shell();

  while (touched_count > 0) {
    --touched_count;
    Host_Frame()[touched[touched_count].index] = touched[touched_count].colour;
  }
  return ended;
}
