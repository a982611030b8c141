// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"
#include "harness.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screens/weapon_shop.h"

namespace {
// What the shop opens on; the entry below reads it, since Run_Game takes a plain function.
struct Shop_Setup {
  int players = 2;
  int weapons = 3;
  std::vector<Long> prices;  // weapons 1.. in order; a missing price is 1
  std::vector<Long> cash = {0, 0};
  std::vector<Integer> owned;  // player 1's units of weapons 1..
};
Shop_Setup Shop;

void Open_Shop() {
  Assign_Defaults();
  Set_Graphics_Mode();
  Load_Font();
  NumPlayers = static_cast<Integer>(Shop.players);
  for (int p = 1; p <= Shop.players; ++p) {
    PlayerName(p) = "PLAYER " + std::to_string(p);
    Cash(p) = Shop.cash[static_cast<std::size_t>(p - 1)];
  }
  WeaponCount = static_cast<Integer>(Shop.weapons);
  // Every slot past the list holds a weapon too, so one that leaks into the shop shows up.
  for (int w = 1; w <= 32; ++w) {
    const auto i = static_cast<std::size_t>(w - 1);
    WeaponName(w) = w <= Shop.weapons ? "WEAPON " + std::to_string(w) : "GHOST";
    WeaponPrice(w) = i < Shop.prices.size() ? Shop.prices[i] : 1;
    if (i < Shop.owned.size()) Inventory(1, w) = Shop.owned[i];
  }
  Weapon_Shop();
}


std::vector<std::uint8_t> Frame(const Game_Run& run, const std::string& dump) {
  const std::string bytes = run.Read(dump);
  EXPECT_EQ(bytes.size(), 64000u + 768u) << dump;
  return {bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 64000)};
}

// The five pixel rows a text line at top row y covers, from x1 to x2.
std::vector<std::uint8_t> Band(const std::vector<std::uint8_t>& frame, int y, int x1 = 0, int x2 = 319) {
  std::vector<std::uint8_t> out;
  for (int r = y + 1; r <= y + 5; ++r)
    for (int x = x1; x <= x2; ++x) out.push_back(frame[static_cast<std::size_t>(r * 320 + x)]);
  return out;
}

int Row_Y(int row) { return 40 + 10 * row; }

// The test's own drawing on the host's screen.
std::vector<std::uint8_t> Screen() { return {Host_Frame(), Host_Frame() + 64000}; }

int Count(const std::vector<std::uint8_t>& pixels, int colour) {
  int n = 0;
  for (std::uint8_t v : pixels) n += v == colour;
  return n;
}

std::string Final(const Game_Run& run, const std::string& name) {
  return State_Value(run.Read("final-state.txt"), name);
}
}  // namespace

TEST(WeaponShop, EachPlayerGetsTheScreenLaidOutFromTheTopWithTheirNameAndCash) {
  Shop = {};
  Shop.prices = {400, 1250, 0};
  Shop.cash = {0, 7500};
  // Player 1 leaves with the cursor on row 2; player 2's visit starts on row 1 again.
  const Game_Run run = Run_Game("key Down\nkey Enter\ndump p2.dmp\nkey Right\nkey Enter\n", Open_Shop);
  ASSERT_EQ(run.status, 0);
  const std::vector<std::uint8_t> shown = Frame(run, "p2.dmp");

  // The same screen drawn by hand: prices end at x 180 and units at x 250, one 6-pixel cell a character.
  Set_Graphics_Mode();
  Draw_Panel(10, 10, 310, 190);
  Draw_Text("YE OL' WEAPON SHOPPE", 99, 20, 4);
  Draw_Text("PLAYER 2", 135, 30, 2);
  Draw_Text("WEAPON 1", 20, 50, 1), Draw_Text(" 400", 156, 50, 1), Draw_Text(" 0", 238, 50, 1);
  Draw_Text("WEAPON 2", 20, 60, 15), Draw_Text(" 1250", 150, 60, 15), Draw_Text(" 0", 238, 60, 15);
  Draw_Text("WEAPON 3", 20, 70, 15), Draw_Text(" 0", 168, 70, 15), Draw_Text(" 0", 238, 70, 15);
  Draw_Text("CASH: 7500", 20, 170, 15);
  EXPECT_TRUE(shown == Screen());

  // Player 2's purchase is player 2's: weapon 1 at 400.
  EXPECT_EQ(Final(run, "Cash(1)"), "0");
  EXPECT_EQ(Final(run, "Cash(2)"), "7100");
  EXPECT_EQ(Final(run, "Inventory(2,1)"), "1");
  EXPECT_EQ(Final(run, "Inventory(1,1)"), "0");
}

TEST(WeaponShop, BuyingStopsAtExactlyNoCashAndARefusedBuyChangesNothingOnScreen) {
  Shop = {};
  Shop.players = 1;
  Shop.prices = {400, 300};
  Shop.cash = {700};
  const Game_Run run = Run_Game("key Right\nkey Down\nkey Right\nstate s.txt\ndump a.dmp\n"
                                "key Right\ndump b.dmp\nkey Up\ndump c.dmp\nkey Right\ndump d.dmp\nkey Enter\n",
                                Open_Shop);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(State_Value(run.Read("s.txt"), "Cash(1)"), "0");
  EXPECT_EQ(Final(run, "Cash(1)"), "0");
  EXPECT_EQ(Final(run, "Inventory(1,1)"), "1");
  EXPECT_EQ(Final(run, "Inventory(1,2)"), "1");
  EXPECT_TRUE(Frame(run, "a.dmp") == Frame(run, "b.dmp"));  // 300 refused with 0 left
  EXPECT_TRUE(Frame(run, "c.dmp") == Frame(run, "d.dmp"));  // 400 refused too
  // Each purchase erased the old units and cash before drawing the new: no stray pixels remain.
  Set_Graphics_Mode();
  Fill_Box(0, 0, 319, 199, Colour_Panel_Face);
  Draw_Text("WEAPON 1", 20, 50, 1), Draw_Text(" 400", 156, 50, 1), Draw_Text(" 1", 238, 50, 1);
  Draw_Text("WEAPON 2", 20, 60, 15), Draw_Text(" 300", 156, 60, 15), Draw_Text(" 1", 238, 60, 15);
  Draw_Text("CASH: 0", 20, 170, 15);
  for (int y : {50, 60, 170}) EXPECT_TRUE(Band(Frame(run, "d.dmp"), y, 11, 309) == Band(Screen(), y, 11, 309)) << y;
}

TEST(WeaponShop, SellingPaysTheFullPriceAndNeedsAUnitToSell) {
  Shop = {};
  Shop.players = 1;
  Shop.prices = {250, 90};
  Shop.cash = {100};
  Shop.owned = {2, 0};  // bought in an earlier round
  const Game_Run run = Run_Game("key Left\nstate s1.txt\nkey Left\nstate s2.txt\ndump a.dmp\nkey Left\ndump b.dmp\n"
                                "key Down\ndump c.dmp\nkey Left\ndump d.dmp\nkey Enter\n",
                                Open_Shop);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(State_Value(run.Read("s1.txt"), "Cash(1)"), "350");
  EXPECT_EQ(State_Value(run.Read("s1.txt"), "Inventory(1,1)"), "1");
  EXPECT_EQ(State_Value(run.Read("s2.txt"), "Cash(1)"), "600");
  EXPECT_EQ(Final(run, "Cash(1)"), "600");
  EXPECT_EQ(Final(run, "Inventory(1,1)"), "0");
  EXPECT_EQ(Final(run, "Inventory(1,2)"), "0");
  EXPECT_TRUE(Frame(run, "a.dmp") == Frame(run, "b.dmp"));
  EXPECT_TRUE(Frame(run, "c.dmp") == Frame(run, "d.dmp"));
}

TEST(WeaponShop, AFreeWeaponCanBeBoughtAgainAndAgain) {
  Shop = {};
  Shop.players = 1;
  Shop.prices = {0};
  Shop.cash = {0};
  const Game_Run run = Run_Game(Keys("Right", 40) + "key Enter\n", Open_Shop);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(Final(run, "Inventory(1,1)"), "40");
  EXPECT_EQ(Final(run, "Cash(1)"), "0");
}

TEST(WeaponShop, TwentyWeaponsScrollOnePerPressUntilTheLastIsOnTheLastRow) {
  Shop = {};
  Shop.players = 1;
  Shop.weapons = 20;
  Shop.cash = {1000};
  // What each Right buys tells where the cursor is: Up at the very top stays on weapon 1; ten
  // Downs reach row 11 (weapon 11); each further press scrolls, weapon 20 arriving after nineteen
  // presses in all; more presses stay there. Going up, row 1 then holds weapon 10, and one more
  // Up scrolls back to weapon 9.
  const std::string script = "dump top.dmp\nkey Up\ndump up.dmp\nkey Right\n" + Keys("Down", 10) + "key Right\n" +
                             "key Down\nkey Right\n" + Keys("Down", 8) + "key Right\ndump end.dmp\n" +
                             Keys("Down", 6) + "key Right\ndump more.dmp\n" + Keys("Up", 10) + "key Right\n" +
                             "key Up\nkey Right\nkey Enter\n";
  const Game_Run run = Run_Game(script, Open_Shop);
  ASSERT_EQ(run.status, 0);
  const std::vector<int> expected = {1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2};
  for (int w = 1; w <= 20; ++w)
    EXPECT_EQ(Final(run, "Inventory(1," + std::to_string(w) + ")"), std::to_string(expected[w - 1])) << w;
  EXPECT_EQ(Final(run, "Cash(1)"), "993");
  EXPECT_TRUE(Frame(run, "top.dmp") == Frame(run, "up.dmp"));

  // At the end of the list weapons 10..20 fill the rows, the cursor on row 11 in colour 1.
  const std::vector<std::uint8_t> end = Frame(run, "end.dmp");
  Set_Graphics_Mode();
  Fill_Box(0, 0, 319, 199, Colour_Panel_Face);
  for (int r = 1; r <= 11; ++r) Draw_Text("WEAPON " + std::to_string(9 + r), 20, Row_Y(r), r == 11 ? 1 : 15);
  const std::vector<std::uint8_t> names = Screen();
  for (int r = 1; r <= 11; ++r) {
    EXPECT_TRUE(Band(end, Row_Y(r), 11, 100) == Band(names, Row_Y(r), 11, 100)) << r;
    // Name, price and units all take the row's colour.
    EXPECT_EQ(Count(Band(end, Row_Y(r)), r == 11 ? 15 : 1), 0) << r;
  }
  // Six more Downs and a purchase later only the units of weapon 20 have changed.
  const std::vector<std::uint8_t> more = Frame(run, "more.dmp");
  for (int r = 1; r <= 10; ++r) EXPECT_TRUE(Band(end, Row_Y(r)) == Band(more, Row_Y(r))) << r;
}

TEST(WeaponShop, EnterAtOnceForEveryPlayerChangesNothing) {
  Shop = {};
  Shop.players = 3;
  Shop.weapons = 12;
  Shop.cash = {500, 0, 12345};
  Shop.owned = {1, 0, 7};
  const Game_Run run = Run_Game("state before.txt\nkey Enter\nkey Space\nkey Enter\n", Open_Shop);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Read("final-state.txt"), run.Read("before.txt"));
}

// Lists shorter than the screen: the rows below the last weapon stay empty, the cursor stops on
// the last weapon, and no key reaches a slot past the list.
TEST(WeaponShop, ShortAndEmptyListsStayWithinTheList) {
  struct Case {
    int weapons;
    const char* script;
    Long cash_after;
    std::vector<Integer> units_after;  // weapons 1..5
  };
  const std::vector<Case> cases = {
      {5, "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Right\nkey Right\n"
          "dump s.dmp\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Right\nkey Left\nkey Left\nkey Enter\n",
       98, {0, 0, 0, 0, 2}},
      {0, "key Right\nkey Down\nkey Right\nkey Left\nkey Up\nkey Left\ndump s.dmp\nkey Right\nkey Enter\n", 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapons);
    Shop = {};
    Shop.players = 1;
    Shop.weapons = c.weapons;
    Shop.cash = {100};
    const Game_Run run = Run_Game(c.script, Open_Shop);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Final(run, "Cash(1)"), std::to_string(c.cash_after));
    for (int w = 1; w <= 32; ++w) {
      const auto i = static_cast<std::size_t>(w - 1);
      EXPECT_EQ(Inventory(1, w), i < c.units_after.size() ? c.units_after[i] : 0) << w;
    }
    const std::vector<std::uint8_t> shown = Frame(run, "s.dmp");
    for (int r = c.weapons + 1; r <= 11; ++r) {
      const std::vector<std::uint8_t> band = Band(shown, Row_Y(r), 11, 309);
      EXPECT_EQ(Count(band, Colour_Panel_Face), static_cast<int>(band.size())) << "row " << r;
    }
    // The last weapon carries the cursor.
    if (c.weapons > 0) {
      EXPECT_GT(Count(Band(shown, Row_Y(c.weapons)), 1), 0);
    }
  }
}
