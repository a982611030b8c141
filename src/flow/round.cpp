// SPDX-License-Identifier: GPL-2.0-or-later
#include "flow/round.h"

#include <cstdint>
#include <string>
#include <vector>

#include "ai/kinds.h"
#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "core/state.h"
#include "core/text_case.h"
#include "damage/damage.h"
#include "host/extended_keys.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/hand.h"
#include "screen/input.h"
#include "screens/score_table.h"
#include "weapons/firing.h"

namespace {
// The two hidden texts, 16 characters each. The second is drawn in sky colour to wipe the first
// away, so it is the same text: any other would leave pixels of the first behind.
constexpr const char* Hidden_Text = "ORDNAX LIVES ON!";
constexpr const char* Hidden_Wipe = "ORDNAX LIVES ON!";
static_assert(std::char_traits<char>::length(Hidden_Text) == 16 && std::char_traits<char>::length(Hidden_Wipe) == 16);

// One step of the pulse stood for a count of key reads that took about 8 ms on the machines
// the game was made for: 128 steps make a pulse of about a second.
constexpr double Pulse_Step_Seconds = 0.008;

int New_Wind() { return Random_Int(-MaxWind, 2 * MaxWind); }

// Computers alone may come to turns that change nothing, every shell falling where it fell
// before; after this many in a row they end the round themselves.
constexpr int Stalemate_Turns = 50;

// What a turn can change: the land, and each tank's life, place and shield.
std::vector<std::uint8_t> Battlefield_Picture() {
  std::vector<std::uint8_t> picture;
  picture.reserve(320 * 179 + 8 * 4);
  for (int y = 0; y <= 178; ++y)
    for (int x = 0; x <= 319; ++x) picture.push_back(Read_Point(x, y) == Colour_Land);
  for (int i = 1; i <= 8; ++i)
    for (int v : {static_cast<int>(TankModel(i)), static_cast<int>(TankX(i)), static_cast<int>(TankY(i)),
                  static_cast<int>(ShieldStrength(i))})
      picture.push_back(static_cast<std::uint8_t>(v));
  return picture;
}

// The tanks left destroy themselves in turn order from the next player's, each with its own
// last word, until one is left: the round's winner.
void End_Stalemate() {
  KeepTurn = 0;
  for (int tries = 0; tries < 8 && TanksAlive > 1; ++tries) {
    CurrentPlayer = static_cast<Integer>(CurrentPlayer % NumPlayers + 1);
    if (TankModel(CurrentPlayer) != -1) Destroy_Tank(CurrentPlayer);
  }
}

void Previous_Weapon() {
  Draw_Weapon_Fields(Colour_Panel_Face);
  for (;;) {
    --CurrentWeapon;
    if (CurrentWeapon <= 0) {
      CurrentWeapon = 0;
      break;
    }
    if (Inventory(CurrentPlayer, CurrentWeapon) != 0) break;
  }
  Draw_Weapon_Fields(Colour_Text);
}

void Next_Weapon() {
  const Integer remembered = CurrentWeapon;
  Draw_Weapon_Fields(Colour_Panel_Face);
  for (;;) {
    ++CurrentWeapon;
    if (CurrentWeapon > WeaponCount) {
      CurrentWeapon = remembered;
      break;
    }
    if (Inventory(CurrentPlayer, CurrentWeapon) != 0) break;
  }
  Draw_Weapon_Fields(Colour_Text);
}

// The next player with a living tank, drawing a new wind for each turn handed on when the wind
// changes every turn. False when the round is over.
bool Next_Player() {
  // A turn start that finds no living tank in a whole lap cannot happen while TanksAlive
  // counts right; ending the round then keeps a broken count from spinning for ever.
  for (int tries = 0; tries <= 8; ++tries) {
    PreviewActive = 0;
    if (WindChanges == 1) Wind = static_cast<Integer>(New_Wind());
    CurrentPlayer = static_cast<Integer>(CurrentPlayer + 1);
    if (CurrentPlayer > NumPlayers) CurrentPlayer = 1;
    if (TanksAlive <= 1) return false;
    if (TankModel(CurrentPlayer) != -1) return true;
  }
  return false;
}
}  // namespace

void Start_Round() {
  Randomize_From_Clock();
  Wind = static_cast<Integer>(New_Wind());
  for (int i = 1; i <= 8; ++i) {
    TankModel(i) = static_cast<Integer>(Random_Int(1, 4));
    TankPower(i) = 10;
    TankAngle(i) = 0;
    ChosenWeapon(i) = 0;
    ShieldStrength(i) = 0;
    ShieldKind(i) = 0;
  }
}

void Play_Round() {
  Draw_Tanks();
  CurrentPlayer = 0;
  int quiet_turns = 0;  // turns in a row that changed nothing, counted while only computers play
  for (;;) {
    // Turn start.
    if (KeepTurn == 1) {
      KeepTurn = 0;
      if (CurrentWeapon > 0 && Inventory(CurrentPlayer, CurrentWeapon) == 0) {
        Draw_Weapon_Fields(Colour_Panel_Face);
        CurrentWeapon = 0;
        Draw_Weapon_Fields(Colour_Text);
      }
    } else {
      if (!Next_Player()) {
        Show_Round_Winner();
        Show_Score_Table();
        return;
      }
      CurrentWeapon = ChosenWeapon(CurrentPlayer);
      if (CurrentWeapon > 0 && Inventory(CurrentPlayer, CurrentWeapon) == 0) CurrentWeapon = 0;
      Draw_Status_Bar();
      Draw_Aim();
    }

    // Aiming, one pass per poll, until a shot ends the turn. The player's hand answers the
    // loop's own reads only: whatever the shot then waits for is not the aim's.
    Hand_Scope aiming(Hand_Place::Aiming, CurrentPlayer);
    for (;;) {
      const int p = CurrentPlayer;
      Poll_Keyboard();
      Wait_Delay(2);
      if (KeyDown(Scan_Up) == 1 && TankAngle(p) < 180) {
        Erase_Aim(p);
        TankAngle(p) = static_cast<Integer>(TankAngle(p) + 5);
        Draw_Aim();
      }
      if (KeyDown(Scan_Down) == 1 && TankAngle(p) > 0) {
        Erase_Aim(p);
        TankAngle(p) = static_cast<Integer>(TankAngle(p) - 5);
        Draw_Aim();
      }
      if (KeyDown(Scan_Left) == 1 && TankPower(p) > 0) {
        Erase_Power();
        TankPower(p) = static_cast<Integer>(TankPower(p) - 2);
        Draw_Power();
      }
      if (KeyDown(Scan_Right) == 1 && TankPower(p) < 250) {
        Erase_Power();
        TankPower(p) = static_cast<Integer>(TankPower(p) + 2);
        Draw_Power();
      }
      const std::string k = Capitals(Read_Key());
      if (k == " " || k == "\r") {
        aiming.Release();
        if (!All_Computers()) {
          Fire_Shot();
          break;
        }
        const std::vector<std::uint8_t> before = Battlefield_Picture();
        Fire_Shot();
        quiet_turns = Battlefield_Picture() == before ? quiet_turns + 1 : 0;
        if (quiet_turns >= Stalemate_Turns) End_Stalemate();
        break;
      }
      if (k == Key_Shift_Tab) Show_Hidden_Message();
      if (k == "Z") Previous_Weapon();
      if (k == "X") Next_Weapon();
      if (k == "\x1b") {
        QuitFlag = 1;
        return;
      }
    }
  }
}

void Fire_Shot() {
  ChosenWeapon(CurrentPlayer) = CurrentWeapon;
  Fire_Weapon();
  if (KeepTurn != 1) Erase_Barrel();
}

void Show_Round_Winner() {
  Draw_Panel(0, 179, 319, 199);
  RoundRanking(1) = WinnerName;
  Draw_Text_Centred(WinnerName + " IS THE WINNER!", 186, Colour_Text);
  Wait_Key_Or_Demo();
}

void Show_Hidden_Message() {
  Draw_Player_Label(Colour_Sky);
  Draw_Text(Hidden_Text, 0, 0, Colour_Hidden_Text);
  for (bool pulsing = true; pulsing;) {
    for (int step = 0; step < 128 && pulsing; ++step) {
      Set_Palette(Colour_Hidden_Text, step < 64 ? step : 127 - step);
      if (Pause_Until_Key(Pulse_Step_Seconds, " ")) pulsing = false;
    }
  }
  Draw_Text(Hidden_Wipe, 0, 0, Colour_Sky);
  Set_Palette(Colour_Hidden_Text, 0);
  Draw_Player_Label(Colour_Text);
}
