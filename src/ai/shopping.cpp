// SPDX-License-Identifier: GPL-2.0-or-later
#include "ai/shopping.h"

#include <algorithm>

#include "ai/kinds.h"
#include "core/numeric.h"
#include "core/state.h"
#include "weapons/weapon_index.h"

namespace {
// A weapon and the units of it a level likes to have in stock before a round.
struct Stock {
  int weapon;
  int units;
};

// Each level's stock in the order it fills it, and the cash it keeps whatever it buys: the
// cash is the tournament's score, so the stronger levels buy only what wins rounds.
struct Plan {
  long reserve;
  std::vector<Stock> stock;
};

const Plan& Plan_Of(int kind) {
  using namespace Weapon;
  constexpr int Tin_Can_Shield = First_Shield + 1, Steel_Shield = First_Shield + 2;
  static const Plan plans[Computer_Levels] = {
      {500, {}},  // the weakest buys on a whim: see below
      {1500, {{First_Shield, 1}, {Flash_Shell, 1}}},
      {800, {{Tin_Can_Shield, 1}, {Flash_Shell, 1}, {Small_Digger, 1}, {Random_Teleport, 1}}},
      {400,
       {{Flash_Shell, 2},
        {First_Shield, 1},
        {Small_Digger, 1},
        {Random_Teleport, 1},
        {Steel_Shield, 1},
        {Time_Bomb, 1}}},
  };
  return plans[std::clamp(kind, 1, Computer_Levels) - 1];
}
}  // namespace

std::vector<int> Shopping_List(int player) {
  std::vector<int> list;
  if (player < 1 || player > 8 || !Is_Computer(player)) return list;
  const int kind = PlayerKind(player);
  const int weapons = std::clamp<int>(WeaponCount, 0, 32);
  long long cash = Cash(player);
  const Plan& plan = Plan_Of(kind);
  auto affordable = [&](int w) { return w >= 1 && w <= weapons && cash - WeaponPrice(w) >= plan.reserve; };
  if (kind == 1) {
    const int whims = Random_Int(0, 3);
    for (int n = 0; n < whims && weapons > 0; ++n) {
      const int w = Random_Int(1, std::min<int>(weapons, Weapon::Last_Known));
      if (!affordable(w)) continue;
      cash -= WeaponPrice(w);
      list.push_back(w);
    }
    std::sort(list.begin(), list.end());  // one walk down the list
    return list;
  }
  for (const Stock& s : plan.stock) {
    for (int have = s.weapon <= weapons ? Inventory(player, s.weapon) : s.units; have < s.units; ++have) {
      if (!affordable(s.weapon)) break;
      cash -= WeaponPrice(s.weapon);
      list.push_back(s.weapon);
    }
  }
  std::sort(list.begin(), list.end());
  return list;
}
