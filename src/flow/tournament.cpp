// SPDX-License-Identifier: GPL-2.0-or-later
#include "flow/tournament.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battlefield/terrain.h"
#include "core/numeric.h"
#include "core/state.h"
#include "flow/round.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/hand.h"
#include "screen/input.h"
#include "screens/credits.h"
#include "screens/score_table.h"
#include "screens/text_entry.h"
#include "screens/weapon_shop.h"
#include "seats/seats.h"
#include "sound/sound.h"

namespace {
constexpr int Kind_Row = 95;  // the player's kind, under the name: Left and Right change it

bool Name_Taken(const std::string& name, int before) {
  for (int q = 1; q < before; ++q)
    if (PlayerName(q) == name) return true;
  return false;
}

void Draw_Name_Entry(int p) {
  Draw_Panel(50, 20, 270, 180);
  Draw_Heading();
  Draw_Text_Centred("PLAYER" + Number_Text(p) + " ENTER YOUR NAME:", 65, Colour_Text);
  Draw_Text_Centred("(NONE IS RANDOM)", 75, Colour_Text);
  Draw_Text_Centred(Seat_Text(p), Kind_Row, Colour_Text);
}

// A random name from the list that no earlier player has. The list may not hold one (empty, or
// too few distinct names): then a bounded search, and "PLAYER" with the number, made unique.
std::string Random_Name(int p) {
  if (NameCount > 0) {
    for (int tries = 0; tries < 1000; ++tries) {
      const std::string& name = NameList(Random_Int(1, std::min<int>(NameCount, 512)));
      if (!Name_Taken(name, p)) return name;
    }
    for (int i = 1; i <= std::min<int>(NameCount, 512); ++i)
      if (!NameList(i).empty() && !Name_Taken(NameList(i), p)) return NameList(i);
  }
  std::string name = "PLAYER" + Number_Text(p);
  while (Name_Taken(name, p)) name += "'";
  return name;
}

// Settings a player can only get from an edited settings file may lie outside the menus'
// ranges. The tournament plays with them held to values the game can run on, and gives the
// stored settings back when it ends, so the menus still show what the file said.
struct Playable_Settings {
  Integer players = NumPlayers, games = NumGames, explosion = ExplosionSize, steepness = LandSteepness;
  Single gravity = Gravity;
  double speed = ShootSpeed;
  Long cash = InitialCash;

  Playable_Settings() {
    NumPlayers = std::clamp<Integer>(NumPlayers, 2, 8);
    NumGames = std::clamp<Integer>(NumGames, 1, 32000);  // GameNumber counts one past it
    ExplosionSize = std::clamp<Integer>(ExplosionSize, 1, 100);
    LandSteepness = std::clamp<Integer>(LandSteepness, 1, 100);
    if (!std::isfinite(Gravity)) Gravity = 9.8f;
    Gravity = std::clamp(Gravity, -1000.0f, 1000.0f);
    if (!std::isfinite(ShootSpeed) || ShootSpeed < 0.5) ShootSpeed = 0.5;
    ShootSpeed = std::min(ShootSpeed, 1000.0);
    // Room below the 32-bit top for the best pay of every round there can be.
    InitialCash = std::min<Long>(InitialCash, 2000000000);
  }
  ~Playable_Settings() {
    NumPlayers = players;
    NumGames = games;
    ExplosionSize = explosion;
    LandSteepness = steepness;
    Gravity = gravity;
    ShootSpeed = speed;
    InitialCash = cash;
  }
};

// A tournament that only computers play may be fast-forwarded in the window (Tab held) from
// the first shop to the winner; the menus after it never are.
class Fast_Forward_Allowance {
 public:
  explicit Fast_Forward_Allowance(bool allowed) : allowed_(allowed) {
    if (allowed_) Host_Allow_Fast_Forward(true);
  }
  ~Fast_Forward_Allowance() {
    if (allowed_) Host_Allow_Fast_Forward(false);
  }
  Fast_Forward_Allowance(const Fast_Forward_Allowance&) = delete;
  Fast_Forward_Allowance& operator=(const Fast_Forward_Allowance&) = delete;

 private:
  bool allowed_;
};
}  // namespace

void Play_Tournament() {
  const Playable_Settings playable;
  Host_Tournament(Host_Tournament_Event::Begins);
  Clear_Screen();
  for (int p = 1; p <= NumPlayers; ++p) {
    Reset_Seat(p);
    for (;;) {
      Draw_Name_Entry(p);
      std::string name;
      const Hand_Scope hand(Hand_Place::Name_Entry, p);  // whoever plays the seat, its name is typed
      Enter_Text(16, Colour_Text, 113, 85, name, Colour_Panel_Face,
                 [p](const std::string& key) { Step_Seat(p, key, Kind_Row); });
      PlayerName(p) = name;
      if (!Name_Taken(name, p)) break;
      Draw_Text_Centred("NAME ALREADY EXISTS!", 105, Colour_Text);
      Wait_Key();
    }
    if (PlayerName(p).empty()) PlayerName(p) = Random_Name(p);
    Seat_Named(p);
  }
  const Fast_Forward_Allowance fast_forward(Only_Computers_Seated());
  const int weapons = std::clamp<int>(WeaponCount, 0, 32);
  for (int p = 1; p <= NumPlayers; ++p) {
    Cash(p) = InitialCash;
    for (int w = 1; w <= weapons; ++w) Inventory(p, w) = 0;
  }
  Weapon_Shop();
  MusicTrack = 1;
  for (GameNumber = 1; GameNumber <= NumGames; ++GameNumber) {
    Clear_Screen();
    MusicTrack = static_cast<Integer>(MusicTrack + 1);
    if (MusicTrack > MusicTrackCount) MusicTrack = 1;
    Stop_Music();
    Play_Music("DATA\\MUSIC\\MUS" + Trimmed(Number_Text(MusicTrack)) + ".MOD");
    Start_Round();
    Make_Terrain();
    Play_Round();
    if (QuitFlag == 1) {
      QuitFlag = 0;
      Host_Tournament(Host_Tournament_Event::Left);
      return;
    }
    if (GameNumber < NumGames) Weapon_Shop();
  }
  Show_Tournament_Winner();
  Host_Tournament(Host_Tournament_Event::Won);
}
