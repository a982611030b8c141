// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/weapon_shop.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/numeric.h"
#include "core/state.h"
#include "core/text_case.h"
#include "host/extended_keys.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/hand.h"
#include "screen/input.h"

namespace {
constexpr int Rows = 11;  // weapons shown at a time
constexpr int Max_Weapons = 32;

// One player's visit: whose turn it is, the weapon on the first row and the cursor row.
struct Shop_View {
  int player = 1;
  int top = 1;
  int row = 1;
  int count = 0;  // weapons on the list, held to what the arrays can index
};

int Row_Y(int row) { return 40 + 10 * row; }

// A short list fills fewer rows; nothing is drawn below its last weapon.
int Rows_Shown(const Shop_View& v) { return std::min(Rows, v.count); }

// The texts of a row are drawn again in the panel face to erase them, so this also erases.
void Draw_Row(const Shop_View& v, int row, int colour) {
  if (row < 1 || row > Rows_Shown(v)) return;
  const int w = v.top + row - 1;
  if (w < 1 || w > v.count) return;
  const int y = Row_Y(row);
  Draw_Text(WeaponName(w), 20, y, colour);
  const std::string price = Number_Text(WeaponPrice(w));
  Draw_Text(price, 180 - 6 * static_cast<int>(price.size()), y, colour);
  const std::string units = Number_Text(Inventory(v.player, w));
  Draw_Text(units, 250 - 6 * static_cast<int>(units.size()), y, colour);
}

void Draw_Rows(const Shop_View& v) {
  for (int r = 1; r <= Rows; ++r) Draw_Row(v, r, Colour_Text);
}

void Draw_Cash(const Shop_View& v, int colour) { Draw_Text("CASH:" + Number_Text(Cash(v.player)), 20, 170, colour); }

void Scroll_To(Shop_View& v, int top) {
  v.top = top;
  Fill_Box(20, 50, 300, 160, Colour_Panel_Face);
  Draw_Rows(v);
}

void Cursor_Up(Shop_View& v) {
  Draw_Row(v, v.row, Colour_Text);
  if (v.row > 1) {
    --v.row;
  } else if (v.top > 1) {
    Scroll_To(v, v.top - 1);
  }
  Draw_Row(v, v.row, Colour_Highlight);
}

void Cursor_Down(Shop_View& v) {
  Draw_Row(v, v.row, Colour_Text);
  if (v.row < Rows_Shown(v)) {
    ++v.row;
  } else if (v.top + Rows - 1 < v.count) {
    Scroll_To(v, v.top + 1);  // on the last row the list moves instead, until its last weapon is there
  }
  Draw_Row(v, v.row, Colour_Highlight);
}

// Changes the units of the weapon under the cursor by one and the cash by the full price: a buy
// only when the cash stays at 0 or more, a sale only of a unit owned, and neither when a number
// would leave its range.
void Trade(Shop_View& v, int units) {
  const int w = v.top + v.row - 1;
  if (w < 1 || w > v.count) return;
  const long long owned = Inventory(v.player, w);
  const long long cash = static_cast<long long>(Cash(v.player)) - units * static_cast<long long>(WeaponPrice(w));
  if (units < 0 && owned == 0) return;
  if (units > 0 && cash < 0) return;
  if (cash < std::numeric_limits<Long>::min() || cash > std::numeric_limits<Long>::max()) return;
  if (owned + units > std::numeric_limits<Integer>::max() || owned + units < std::numeric_limits<Integer>::min())
    return;
  Draw_Row(v, v.row, Colour_Panel_Face);
  Draw_Cash(v, Colour_Panel_Face);
  Inventory(v.player, w) = static_cast<Integer>(owned + units);
  Cash(v.player) = static_cast<Long>(cash);
  Draw_Row(v, v.row, Colour_Highlight);
  Draw_Cash(v, Colour_Text);
}

void Visit_Shop(int player) {
  const Hand_Scope hand(Hand_Place::Shop, player);  // a computer player shops by its own keys
  Shop_View v;
  v.player = player;
  v.count = std::clamp<int>(WeaponCount, 0, Max_Weapons);
  Draw_Panel(10, 10, 310, 190);
  Draw_Text_Centred("YE OL' WEAPON SHOPPE", 20, Colour_Title);
  Draw_Text_Centred(PlayerName(player), 30, Colour_Land);
  Draw_Rows(v);
  Draw_Cash(v, Colour_Text);
  Draw_Row(v, v.row, Colour_Highlight);
  for (;;) {
    const std::string k = Capitals(Read_Key());
    // clang-format off
    if (k == Key_Up) Cursor_Up(v);
    else if (k == Key_Down) Cursor_Down(v);
    else if (k == Key_Left) Trade(v, -1);
    else if (k == Key_Right) Trade(v, +1);
    else if (k == "\r" || k == " ") return;
    // clang-format on
  }
}
}  // namespace

void Weapon_Shop() {
  const int players = std::min<int>(NumPlayers, 8);
  for (int p = 1; p <= players; ++p) Visit_Shop(p);
}
