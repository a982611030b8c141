#include "weapons/flight.h"

#include <cmath>

#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "screen/graphics.h"

namespace {
// The factors of the path formula are single values taken into double arithmetic.
constexpr double Wind_Factor = static_cast<double>(0.02f);
constexpr double Gravity_Factor = static_cast<double>(0.1f);
constexpr double Vertical_Scale = static_cast<double>(0.5714286f);

constexpr int Shell_Colour = 15;

// Paints a pixel of the flight. A point off the screen is left alone: clamping it onto the edge
// would put a sky or ring-coloured dot where the shell never was.
void Paint(Integer x, Integer y, int colour) {
  if (Read_Point(x, y) >= 0) Plot_Pixel(x, y, colour);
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
}  // namespace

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
  for (;;) {
    // The first step paints the barrel tip sky; later ones erase the shell pixel, which was
    // painted only over sky. A ring pixel crossed keeps its ring colour.
    if (passed_ring)
      passed_ring = false;
    else if (ShotY > 0)
      Paint(ShotX, ShotY, Colour_Sky);

    Path_Point(start_x, start_y, FlightTime, ShotX, ShotY);

    if (Own_Shield_Hit(ShotX, ShotY, CurrentPlayer)) {
      Paint(ShotX, ShotY, ShieldStrength(CurrentPlayer) * 2 + 15);
      passed_ring = true;
    } else if (Stops_Here()) {
      impact();
      Land_Shell();
      return;
    }
    if (Never_Stops()) {  // no shell pixel is shown at this point
      Land_Shell();
      return;
    }
    if (!passed_ring && ShotY > 0) Paint(ShotX, ShotY, Shell_Colour);

    FlightTime += Flight_Time_Step;
    Wait_Delay(1.0 / ShootSpeed);
  }
}

bool Shell_Stops_Here() { return Stops_Here(); }
bool Shell_Never_Stops() { return Never_Stops(); }
