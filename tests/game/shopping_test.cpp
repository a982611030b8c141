// SPDX-License-Identifier: GPL-2.0-or-later
// A computer's shopping list: what it buys for the round ahead, against the enemies it meets,
// within its reserve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/kinds.h"
#include "ai/shopping.h"
#include "core/state.h"
#include "field.h"
#include "run_body.h"
#include "weapons/weapon_index.h"

namespace {
using namespace Weapon;

// One opponent of the shopping computer. The shield is a weapon number that goes into the enemy's
// inventory, so the list is judged by what an enemy holds.
struct Enemy {
  int kind;    // 0 a person, else a computer level
  int shield;  // the shield it holds, 0 for none
};

struct Case {
  const char* what;
  // On the same scale as Enemy::kind: both are written to PlayerKind.
  int level;
  long cash;
  std::vector<Enemy> enemies;
  std::vector<int> holds;  // what the computer holds already, a unit each
  // Compared as a whole vector, so order and repeats count: the shield has to come before the
  // flash shell.
  std::vector<int> buys;
};

TEST(Shopping, AComputerBuysWhatItsEnemiesMakeItNeedAndKeepsItsReserve) {
  const int rookie = 1, gunner = 2, sniper = 3, ace = Computer_Levels;
  // The shields are numbered in a row from First_Shield, which is the cardboard one in the cases
  // below.
  const int tin_can = First_Shield + 1, steel = First_Shield + 2;
  // Many cases are meant to be read against each other. Facing a person behind a tin can, an ace
  // with 2500 lists a shield and a flash shell, but with 1000 the shield alone.
  const Case cases[] = {
      {"a rookie cannot reach it, nor hides behind a shield", ace, 2500, {{rookie, 0}}, {}, {}},
      {"a person can reach it: a shield, the cannon kills the person", ace, 2500, {{0, 0}}, {}, {First_Shield}},
      {"in a duel a flash shell against a cardboard shield",
       ace,
       2500,
       {{0, First_Shield}},
       {},
       {First_Shield, Flash_Shell}},
      {"a gunner will buy its shield on this visit", ace, 2500, {{gunner, 0}}, {}, {First_Shield, Flash_Shell}},
      {"among many, cardboard shields are worn away by the cannon",
       ace,
       5000,
       {{0, First_Shield}, {gunner, 0}, {rookie, 0}},
       {},
       {First_Shield}},
      {"among many, a person behind a tin can: a flash shell too",
       ace,
       5000,
       {{0, tin_can}, {gunner, 0}, {rookie, 0}},
       {},
       {First_Shield, Flash_Shell}},
      {"a rookie behind a tin can is left to the others", ace, 2500, {{rookie, tin_can}}, {}, {}},
      {"against many shields still one flash shell",
       ace,
       5000,
       {{0, tin_can}, {0, steel}, {gunner, 0}},
       {},
       {First_Shield, Flash_Shell}},
      {"what it holds it does not buy again", ace, 2500, {{0, tin_can}}, {First_Shield, Flash_Shell}, {}},
      {"the reserve: a shield only", ace, 1000, {{0, tin_can}}, {}, {First_Shield}},
      {"a sniper holds a flash shell against cardboard among many too",
       sniper,
       5000,
       {{gunner, 0}, {gunner, 0}, {rookie, 0}},
       {First_Shield},
       {Flash_Shell}},
      {"a sniper's visit: the shield first", sniper, 2500, {{0, First_Shield}}, {}, {First_Shield}},
      {"a gunner buys no flash shells", gunner, 2500, {{0, tin_can}}, {}, {First_Shield}},
      {"a gunner's reserve is larger", gunner, 1700, {{0, 0}}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> list;
    // No case has this much cash, so a body that stopped early cannot pass as an empty list.
    long cash_after = -1;
    const Game_Run run = Run_Body([&] {
      // The computer counts too: three enemies make a field of 4.
      field::Flat(static_cast<int>(c.enemies.size()) + 1);
      // Fixed prices keep the expected lists tied to the cash in each case. Weapons count from 1
      // and the array from 0, so weapon 1 costs 300 and weapon 19 costs 400.
      const long prices[] = {300,  600, 1000, 1500, 100,  250,  450, 800, 1600, 500,
                             2200, 300, 900,  200,  3000, 1200, 700, 150, 400};
      for (int w = 1; w <= 19; ++w) WeaponPrice(w) = static_cast<Long>(prices[w - 1]);
      PlayerKind(1) = static_cast<Integer>(c.level);
      Cash(1) = static_cast<Long>(c.cash);
      for (int w : c.holds) Inventory(1, w) = 1;
      for (std::size_t e = 0; e < c.enemies.size(); ++e) {
        // Player 1 is the shopper, so enemy 0 becomes player 2.
        const int p = static_cast<int>(e) + 2;
        PlayerKind(p) = static_cast<Integer>(c.enemies[e].kind);
        if (c.enemies[e].shield > 0) Inventory(p, c.enemies[e].shield) = 1;
      }
      list = Shopping_List(1);
      cash_after = Cash(1);
    });
    // A failed run ends the whole test here, leaving the later cases untried.
    ASSERT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(list, c.buys) << c.what;
    EXPECT_EQ(cash_after, c.cash) << c.what << ": the list only plans";
  }
}
}  // namespace
