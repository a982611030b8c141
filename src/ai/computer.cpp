// SPDX-License-Identifier: GPL-2.0-or-later
#include "ai/computer.h"

#include <algorithm>
#include <vector>

#include "ai/kinds.h"
#include "ai/planner.h"
#include "ai/shopping.h"
#include "core/state.h"
#include "damage/targeting.h"
#include "host/extended_keys.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/hand.h"
#include "screen/input.h"
#include "weapons/weapon_index.h"

namespace {
const std::string Key_Esc = "\x1b";
const std::string Key_Fire = " ";
const std::string Key_Next_Weapon = "X";
const std::string Key_Previous_Weapon = "Z";

// Pacing, in passes of the aiming loop (each two delay units, the pace of a held key) and in
// delay units elsewhere.
constexpr int Think_Passes = 8;         // a moment before the barrel moves: whose turn it is shows
constexpr int Settle_Passes = 2;        // the aim stands still this long before the shot
constexpr int Most_Presses = 40;        // weapon keys: more than the list can need
constexpr int Most_Passes = 400;        // a turn never lasts longer than this, whatever happens
constexpr double Shop_Key_Units = 2;    // between two keys in the shop
constexpr double Shop_Look_Units = 12;  // before the first
constexpr int Hand_Step = 12;           // mouse units the cursor moves per pass of a prompt
constexpr double Hand_Units = 0.5;      // delay units per pass of a prompt

struct Hand_State {
  Hand_Place place = Hand_Place::Name_Entry;  // where the computer's hand is, while it holds a scope
  int player = 0;
  Turn_Plan plan;
  int pass = 0;
  int presses = 0;
  int settled = 0;
  std::string typed;  // the key of this pass of the aiming loop, read after its poll
  // The target prompt.
  int prompts = 0;
  int mouse_x = 320, mouse_y = 100;
  int goal_x = 320, goal_y = 100;
  Mouse_Limit limit;
  bool give_up = false;
  // The shop.
  std::vector<std::string> shop_keys;
  std::size_t shop_next = 0;
};
Hand_State hand;

void Release_Arrows() {
  KeyDown(Scan_Up) = 0;
  KeyDown(Scan_Down) = 0;
  KeyDown(Scan_Left) = 0;
  KeyDown(Scan_Right) = 0;
}

void Begin_Turn(int player) {
  hand.player = player;
  hand.pass = 0;
  hand.presses = 0;
  hand.settled = 0;
  hand.plan = Plan_Turn();
}

// Where the hand clicks at this try of the prompt: the plan's point first; after a rejected
// click a point the prompt takes, where one can be found. A dig that was refused is given up.
void Choose_Goal() {
  int column = hand.plan.click_x, row = hand.plan.click_y;
  if (hand.prompts > 1 || column < 0) {
    const int w = hand.plan.weapon;
    if (w == Weapon::Small_Digger || w == Weapon::Large_Digger) {
      hand.give_up = true;  // the dig's way out: Esc at the prompt's next key read
    } else if (w == Weapon::Guided_Teleport) {
      Integer x = 0, y = 0;
      if (Random_Free_Place(x, y) && x <= 300) {
        column = x;
        row = y;
      }
    } else if (w == Weapon::Enemy_Teleport) {
      for (int t = 1; t <= NumPlayers; ++t)
        if (TankModel(t) != -1 && t != CurrentPlayer) {
          column = TankX(t) + 4;
          row = TankY(t) + 4;
          break;
        }
    }
  }
  if (column < 0) column = hand.mouse_x / 2;
  if (row < 0) row = hand.mouse_y;
  hand.goal_x = column * 2;
  hand.goal_y = row;
}

void Plan_Shop_Keys(int player) {
  hand.shop_keys.clear();
  hand.shop_next = 0;
  int at = 1;  // the weapon under the cursor: every visit starts on the first
  for (int w : Shopping_List(player)) {
    for (; at < w; ++at) hand.shop_keys.emplace_back(Key_Down);
    for (; at > w; --at) hand.shop_keys.emplace_back(Key_Up);
    hand.shop_keys.emplace_back(Key_Right);
  }
  hand.shop_keys.push_back("\r");
}

// The aiming pass's keys: the weapon first, one Z or X a pass as a person steps through the
// list; then the barrel and the power held towards the plan together; a short stillness; fire.
void Decide_Pass() {
  const int p = CurrentPlayer;
  const Turn_Plan& plan = hand.plan;
  bool up = false, down = false, left = false, right = false;
  hand.typed.clear();
  ++hand.pass;
  if (hand.pass > Most_Passes) {
    hand.typed = Key_Fire;
  } else if (hand.pass <= Think_Passes) {
  } else if (CurrentWeapon != plan.weapon && hand.presses < Most_Presses) {
    hand.typed = CurrentWeapon < plan.weapon ? Key_Next_Weapon : Key_Previous_Weapon;
    ++hand.presses;
  } else {
    up = TankAngle(p) < plan.angle;
    down = TankAngle(p) > plan.angle;
    left = TankPower(p) > plan.power;
    right = TankPower(p) < plan.power;
    if (!up && !down && !left && !right && ++hand.settled > Settle_Passes) hand.typed = Key_Fire;
  }
  KeyDown(Scan_Up) = up;
  KeyDown(Scan_Down) = down;
  KeyDown(Scan_Left) = left;
  KeyDown(Scan_Right) = right;
}

// ---- The hand: the loops' reads while a computer plays

bool Take(Hand_Place place, int player) {
  if (place == Hand_Place::Name_Entry || !Is_Computer(player)) return false;  // names are typed by a person
  hand.place = place;
  switch (place) {
    case Hand_Place::Shop:
      hand.player = player;
      Plan_Shop_Keys(player);
      break;
    case Hand_Place::Aiming: Begin_Turn(player); break;
    default: break;
  }
  return true;
}

void Release(Hand_Place) {}

std::string Hand_Read_Key(const std::string& keyboard_key) {
  switch (hand.place) {
    case Hand_Place::Aiming:
      if (keyboard_key == Key_Esc) {  // a person leaves the round
        Release_Arrows();
        return Key_Esc;
      }
      if (hand.typed == Key_Fire) {
        hand.prompts = 0;
        hand.give_up = false;
        Note_Shot_Fired(hand.plan);
      }
      return hand.typed;
    case Hand_Place::Target:
      if (keyboard_key == Key_Esc) return Key_Esc;
      if (hand.give_up) {
        hand.give_up = false;
        return Key_Esc;
      }
      return "";
    case Hand_Place::Shop:
      Wait_Delay(hand.shop_next == 0 ? Shop_Look_Units : Shop_Key_Units);
      if (hand.shop_next < hand.shop_keys.size()) return hand.shop_keys[hand.shop_next++];
      return "\r";  // the list is done; any more reads leave the shop
    default: return keyboard_key;
  }
}

void Hold_Keys() { Decide_Pass(); }

// A try of the prompt begins where the mouse is, towards the point the plan chose.
void Mouse_Shown(bool visible) {
  if (!visible) return;
  ++hand.prompts;
  hand.mouse_x = Host_Mouse_X();
  hand.mouse_y = Host_Mouse_Y();
  Choose_Goal();
}

// The hand keeps to the prompt's confinement, as the mouse does.
void Mouse_Limit_To(const Mouse_Limit& limit) {
  hand.limit = limit;
  hand.mouse_x = limit.Clamp_X(hand.mouse_x);
  hand.mouse_y = limit.Clamp_Y(hand.mouse_y);
}

int Mouse_X() { return hand.mouse_x; }
int Mouse_Y() { return hand.mouse_y; }

// One pass of the prompt's wait: the cursor moves a step nearer its goal, and the button is
// down once it is there.
int Mouse_Left() {
  if (hand.give_up) {  // no click: the prompt reads a key next, and gets Esc
    Wait_Delay(Hand_Units);
    return 0;
  }
  const int gx = hand.limit.Clamp_X(hand.goal_x), gy = hand.limit.Clamp_Y(hand.goal_y);
  if (hand.mouse_x == gx && hand.mouse_y == gy) return 1;
  hand.mouse_x += std::clamp(gx - hand.mouse_x, -Hand_Step, Hand_Step);
  hand.mouse_y += std::clamp(gy - hand.mouse_y, -Hand_Step / 2, Hand_Step / 2);
  Host_Mouse_Move(hand.mouse_x, hand.mouse_y);
  Wait_Delay(Hand_Units);
  return 0;
}

constexpr Player_Hand Computer_Hand_Table = {Take,           Release, Hand_Read_Key, Hold_Keys, Mouse_Shown,
                                             Mouse_Limit_To, Mouse_X, Mouse_Y,       Mouse_Left};
}  // namespace

const Player_Hand& Computer_Hand() { return Computer_Hand_Table; }

void Forget_Computer_Turns() {
  hand = Hand_State{};
  Forget_Shots();
}
