// SPDX-License-Identifier: GPL-2.0-or-later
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
#include "weapons/weapon_index.h"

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

  using namespace Weapon;
  switch (w) {
    case Cannon: Fly_Shell(ShotStartX, ShotStartY, [] { Explode(); }); break;
    case First_Shield:
    case First_Shield + 1:
    case First_Shield + 2:
    case Last_Shield: Raise_Shield(p, w); break;
    case First_Dirt_Shell:
    case First_Dirt_Shell + 1:
    case Last_Dirt_Shell: {
      const double size = (w - 4) * 0.5 + 1;  // 1.5, 2.0, 2.5
      Fly_Shell(ShotStartX, ShotStartY, [size] { Dirt_Burst(size); });
      break;
    }
    case Flash_Shell:
    case Supernova_Shell: {
      const double size = Flash_Blast_Size(w);
      Fly_Shell(ShotStartX, ShotStartY, [size] { Flash_Burst(size); });
      break;
    }
    case Self_Blast: Fire_Self_Blast(p); break;
    case Barrage: Fire_Barrage(); break;
    case Random_Teleport: Teleport_Random(p); break;
    case Guided_Teleport: Teleport_To_Target(p); break;
    case Preview:
      Start_Preview();
      Show_Preview_Mark();
      Draw_Player_Label(Colour_Text);  // back for the turn the player keeps
      break;
    case Beam: Fire_Beam(); break;
    case Time_Bomb: Drop_Time_Bomb(); break;
    case Enemy_Teleport: Teleport_Enemy(); break;
    case Small_Digger:
    case Large_Digger:
      // A dig turns a barrel that points straight up a little to the left.
      if (TankAngle(p) == 90) TankAngle(p) = 95;
      Select_Dig_Site(w - Small_Digger + 1);  // size 1 or 2
      break;
    default:  // weapons past the nineteen the game knows do nothing
      break;
  }
}
