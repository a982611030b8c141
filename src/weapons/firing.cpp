#include "weapons/firing.h"

#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "core/state.h"
#include "damage/damage.h"
#include "damage/targeting.h"
#include "screen/graphics.h"
#include "sound/sound.h"
#include "weapons/barrage.h"
#include "weapons/beam.h"
#include "weapons/digging.h"
#include "weapons/explosions.h"
#include "weapons/flight.h"
#include "weapons/preview.h"

namespace {
void Raise_Shield(int player, int weapon) {
  Erase_Shield(player);  // a ring still up is in the old strength's colour and would stay
  ShieldStrength(player) = static_cast<Integer>(weapon + 1);
  ShieldKind(player) = static_cast<Integer>(weapon);
  Play_Sound(Sound_Id::Shield);
  Draw_Tanks();
}

void Fire_Self_Blast(int player) {
  Integer cx = static_cast<Integer>(Round(TankX(player) + 4.5));
  Integer cy = static_cast<Integer>(Round(TankY(player) + 4.5));
  Explode_Self(cx, cy);
}
}  // namespace

void Fire_Weapon() {
  if (PreviewActive == 1) Erase_Preview_Mark();
  const int p = CurrentPlayer, w = CurrentWeapon;
  if (w > 0) {
    // The turn loop never lets a player fire a weapon of which no unit is left.
    Inventory(p, w) = static_cast<Integer>(Inventory(p, w) - 1);
    Draw_Status_Bar();  // the units shown after "LEFT:" drop
  }
  Draw_Player_Label(Colour_Sky);  // the label leaves the play area during the shot
  Get_Barrel_Tip(ShotStartX, ShotStartY);

  switch (w) {
    case 0: Fly_Shell(ShotStartX, ShotStartY, [] { Explode(); }); break;
    case 1:
    case 2:
    case 3:
    case 4: Raise_Shield(p, w); break;
    case 5:
    case 6:
    case 7: {
      const double size = (w - 4) * 0.5 + 1;  // 1.5, 2.0, 2.5
      Fly_Shell(ShotStartX, ShotStartY, [size] { Dirt_Burst(size); });
      break;
    }
    case 8:
    case 9: {
      const double size = w - 6;  // 2, 3
      Fly_Shell(ShotStartX, ShotStartY, [size] { Flash_Burst(size); });
      break;
    }
    case 10: Fire_Self_Blast(p); break;
    case 11: Fire_Barrage(); break;
    case 12: Teleport_Random(p); break;
    case 13: Teleport_To_Target(p); break;
    case 14:
      Start_Preview();
      Show_Preview_Mark();
      Draw_Player_Label(Colour_Text);  // back for the turn the player keeps
      break;
    case 15: Fire_Beam(); break;
    case 16: Drop_Time_Bomb(); break;
    case 17: Teleport_Enemy(); break;
    case 18:
    case 19:
      // A dig turns a barrel that points straight up a little to the left.
      if (TankAngle(p) == 90) TankAngle(p) = 95;
      Select_Dig_Site(w - 17);  // size 1 or 2
      break;
    default:  // weapons past the nineteen the game knows do nothing
      break;
  }
}
