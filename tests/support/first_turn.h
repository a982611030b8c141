// SPDX-License-Identifier: GPL-2.0-or-later
// The strongest computer's first turn in a real round with the default settings: the menus,
// the ACE as player 1 (it shops and shoots first), a person as player 2 who never moves. A
// watching hand, installed before the game's own, looks at the battlefield as the computer's
// turn begins and tells whether any shot it can aim with the arrows (angles a multiple of 5,
// even powers) and any shell it holds destroys the person, by the game's own damage rules.
#pragma once

#include <algorithm>
#include <string>

#include "ai/kinds.h"
#include "ai/planner.h"
#include "core/numeric.h"
#include "core/state.h"
#include "damage/damage.h"
#include "screen/hand.h"
#include "weapons/weapon_index.h"

namespace first_turn {
struct Watch {
  bool armed = false;  // watch the next computer turn
  bool seen = false;   // it began
  bool reach = false;  // some shot of its weapons destroys an enemy
};
inline Watch& The_Watch() {
  static Watch watch;
  return watch;
}

// True when a shell of `weapon` ending at (x, y) destroys tank i: the hit box, or for the flash
// shells the blast's square as the damage rule tests it.
inline bool Destroys(int weapon, int i, int x, int y) {
  x = std::clamp(x, 0, 319);
  y = std::clamp(y, 0, 199);
  if (In_Hit_Box(i, x, y)) return true;
  if (weapon != Weapon::Flash_Shell && weapon != Weapon::Supernova_Shell) return false;
  const int k = static_cast<int>(Floor(ExplosionSize * Flash_Blast_Size(weapon)));
  return Test_Overlap(TankX(i), TankY(i), 9, static_cast<Integer>(x - k + 1), static_cast<Integer>(y - k + 1),
                      static_cast<Integer>(2 * k + 2)) == 1;
}

inline bool Kill_In_Reach() {
  const int p = CurrentPlayer;
  Shot_Trials trials;
  for (int a = 0; a <= 180; a += 5)
    for (int w = 0; w <= 250; w += 2) {
      int x = 0, y = 0;
      if (!trials.Impact(a, w, x, y)) continue;
      for (int weapon : {Weapon::Cannon, Weapon::Flash_Shell, Weapon::Supernova_Shell}) {
        if (weapon != Weapon::Cannon && Inventory(p, weapon) <= 0) continue;
        if (Destroys(weapon, p, x, y)) continue;  // no kill that costs its own tank
        for (int e = 1; e <= NumPlayers; ++e)
          if (e != p && TankModel(e) != -1 && Destroys(weapon, e, x, y)) return true;
      }
    }
  return false;
}

inline bool Take(Hand_Place place, int player) {
  Watch& w = The_Watch();
  if (w.armed && place == Hand_Place::Aiming && Is_Computer(player)) {
    w.armed = false;
    w.seen = true;
    w.reach = Kill_In_Reach();
  }
  return false;  // it only looks: the game's own hands play
}
inline void Release(Hand_Place) {}
inline std::string Read_Key(const std::string& key) { return key; }
inline void Hold_Keys() {}
inline void Mouse_Shown(bool) {}
inline void Mouse_Limit_To(const Mouse_Limit&) {}
inline int Mouse_Zero() { return 0; }

// Installed before the game's hands, so it is asked first.
inline const Player_Hand& Watching_Hand() {
  static const Player_Hand hand = {Take,           Release,    Read_Key,   Hold_Keys, Mouse_Shown,
                                   Mouse_Limit_To, Mouse_Zero, Mouse_Zero, Mouse_Zero};
  return hand;
}

// The keys: START GAME, the ACE named at random, the person named at random; the computer
// shops, the person leaves the shop, then the computer's turn has time to end.
inline std::string Script() {
  std::string s = "key Enter\nkey Enter\nkey Enter\n";
  for (int i = 0; i < 5; ++i) s += "key Down\n";
  s += "key Enter\n";
  for (int i = 0; i < Computer_Levels; ++i) s += "key Right\n";
  return s + "key Enter\nkey Enter\nidle 400\nkey Enter\nidle 3000\nquit\n";
}

struct Outcome {
  bool seen, reach, killed, shielded;
};
// Arms the watch before a run of Script().
inline void Arm() { The_Watch() = Watch{.armed = true, .seen = false, .reach = false}; }
// What the run left: the watch's look, and the first turn's end.
inline Outcome Result() {
  const Watch& w = The_Watch();
  return {w.seen, w.reach, TankModel(2) == -1, ShieldStrength(1) > 0};
}
}  // namespace first_turn
