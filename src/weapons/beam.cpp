// SPDX-License-Identifier: GPL-2.0-or-later
#include "weapons/beam.h"

#include <cmath>

#include "battlefield/tanks.h"
#include "core/state.h"
#include "damage/damage.h"
#include "damage/targeting.h"
#include "screen/graphics.h"
#include "weapons/explosions.h"
#include "weapons/flight.h"

namespace {
constexpr int Beam_Colour = 4;

// The path formula without its wind and gravity terms: a straight line from the barrel tip.
void Beam_Point(double s, Integer& x, Integer& y) { Path_Point_Of(ShotStartX, ShotStartY, VelX, VelY, 0, 0, s, x, y); }

// A beam whose head is above the screen and that does not move sideways (fired straight up:
// cos 90 degrees is about -2e-10, not 0) can reach no tank, no side and not the bottom: it
// would rise for ever. Any sideways speed of a millionth of a pixel or more still takes it to
// a side edge, where it explodes as every beam does.
bool Rises_Away() { return ShotY < 0 && VelY > 0 && std::fabs(VelX) < 1e-6; }
}  // namespace

void Fire_Beam() {
  const int p = CurrentPlayer;
  if (TankPower(p) == 0) TankPower(p) = 1;  // a beam of power 0 would stand still
  Launch_Shell();
  Integer tail_x = 0, tail_y = 0;
  Beam_Point(0, ShotX, ShotY);
  Beam_Point(0, tail_x, tail_y);
  for (;;) {
    // The segment of the step before goes, painted sky: land, shields and tanks it covered are
    // cut. On the first steps its tail lies behind the barrel tip, back through the firer.
    Draw_Line(ShotX, ShotY, tail_x, tail_y, Colour_Sky);
    Beam_Point(FlightTime, ShotX, ShotY);
    Beam_Point(FlightTime - TrailLength * Flight_Time_Step, tail_x, tail_y);
    // Only other living tanks stop it, shielded or not; the firer's own box never does.
    if (const int t = Enemy_Tank_At(ShotX, ShotY); t != 0) {
      Explode();
      Destroy_Tank(t);  // normally the explosion's direct hit has done this already
      break;
    }
    if (ShotY > 178 || ShotX > 318 || ShotX < 1) {
      Explode();
      break;
    }
    if (Rises_Away()) break;  // a miss, without an explosion
    if (ShotY > 0) Draw_Line(ShotX, ShotY, tail_x, tail_y, Beam_Colour);
    FlightTime += Flight_Time_Step;
    Wait_Delay(1.0 / ShootSpeed);
  }
  Land_Shell();
  Draw_Tanks();  // mends the tanks the beam's trail cut through
}
