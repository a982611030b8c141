// SPDX-License-Identifier: GPL-2.0-or-later
#include "ai/shopping.h"

#include <algorithm>

#include "ai/kinds.h"
#include "core/numeric.h"
#include "core/state.h"
#include "weapons/weapon_index.h"

namespace {
using namespace Weapon;

// What a level buys, and what it keeps whatever it buys.
struct Plan {
  long reserve;          // cash it never spends
  long most;             // the most it spends on one visit
  int shield;            // the shield it raises, 0 for none
  int flash_shells;      // the flash shells it holds against shielded enemies, at most
  int flash_among_many;  // the weakest shield it holds them against among many enemies: there
                         // the others' shells wear a cardboard one away too, and a kill wins
                         // one place of many, less than a flash shell costs
};

const Plan& Plan_Of(int kind) {
  static const Plan plans[Computer_Levels] = {
      {500, 1000, 0, 0, 0},  // the weakest buys on a whim: see below
      {1500, 300, First_Shield, 0, 0},
      {1000, 800, First_Shield, 1, First_Shield},
      {700, 1100, First_Shield, 1, First_Shield + 1},
  };
  return plans[std::clamp(kind, 1, Computer_Levels) - 1];
}

// With at most this many enemies a kill is much of the round, and a flash shell pays against
// any shield.
constexpr int Few_Enemies = 2;

int Weapons() { return std::clamp<int>(WeaponCount, 0, 32); }

bool Holds_Any(int player, int first, int last) {
  for (int w = first; w <= std::min(last, Weapons()); ++w)
    if (Inventory(player, w) > 0) return true;
  return false;
}

// An enemy that aims well enough to reach a tank: a person, or any computer above the weakest,
// whose first shots fall anywhere.
bool Reaches(int enemy) { return !Is_Computer(enemy) || PlayerKind(enemy) > 1; }

bool Enemy_Reaches(int player) {
  for (int e = 1; e <= NumPlayers; ++e)
    if (e != player && Reaches(e)) return true;
  return false;
}

// An enemy that reaches and will stand behind a shield of at least this strength in the round:
// it holds one, or it is a computer that will buy one on this visit. An enemy that does not
// reach is left to the others' shells.
bool Shielded(int enemy, int weakest) {
  if (!Reaches(enemy)) return false;
  if (Holds_Any(enemy, weakest, Last_Shield)) return true;
  return Is_Computer(enemy) && Plan_Of(PlayerKind(enemy)).shield >= weakest && Enemy_Reaches(enemy);
}

int Shielded_Enemies(int player, int weakest) {
  int n = 0;
  for (int e = 1; e <= NumPlayers; ++e) n += e != player && Shielded(e, weakest);
  return n;
}
}  // namespace

std::vector<int> Shopping_List(int player) {
  std::vector<int> list;
  if (player < 1 || player > 8 || !Is_Computer(player)) return list;
  const int kind = PlayerKind(player);
  const Plan& plan = Plan_Of(kind);
  long long cash = Cash(player), budget = plan.most;
  auto buy = [&](int w) {
    if (w < 1 || w > Weapons() || cash - WeaponPrice(w) < plan.reserve || WeaponPrice(w) > budget) return false;
    cash -= WeaponPrice(w);
    budget -= WeaponPrice(w);
    list.push_back(w);
    return true;
  };
  if (kind == 1) {
    const int whims = Random_Int(0, 3);
    for (int n = 0; n < whims && Weapons() > 0; ++n) buy(Random_Int(1, std::min<int>(Weapons(), Last_Known)));
  } else {
    if (plan.shield != 0 && !Holds_Any(player, First_Shield, Last_Shield) && Enemy_Reaches(player)) buy(plan.shield);
    const int weakest = NumPlayers - 1 <= Few_Enemies ? First_Shield : plan.flash_among_many;
    const int wanted = plan.flash_shells > 0 ? std::min(plan.flash_shells, Shielded_Enemies(player, weakest)) : 0;
    for (int have = Flash_Shell <= Weapons() ? Inventory(player, Flash_Shell) : wanted; have < wanted; ++have)
      if (!buy(Flash_Shell)) break;
  }
  std::sort(list.begin(), list.end());  // one walk down the list
  return list;
}
