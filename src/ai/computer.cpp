// SPDX-License-Identifier: GPL-2.0-or-later
#include "ai/computer.h"

#include <algorithm>
#include <vector>

#include "ai/kinds.h"
#include "ai/planner.h"
#include "ai/shopping.h"
#include "core/numeric.h"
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
// delay units elsewhere. A computer's turn goes as a person's with one pair of arrow keys: a
// look at the field, the weapon, the barrel, then the power, a moment's stillness, fire. The
// weaker the level, the longer its turn and the more often it turns past its aim and back; the
// look fills what the keys leave of the turn, so a long way to turn shortens it.
struct Pace {
  int turn;         // passes from the look to the shot, when the keys leave time for a look
  int least_look;   // passes before anything moves, however long the keys take: whose turn it is shows
  int between;      // passes between the barrel and the power
  int settle;       // passes the aim stands still before the shot
  float overshoot;  // the chance that the barrel, and then the power, goes past its aim first
};
constexpr Pace Paces[Computer_Levels] = {
    {54, 10, 6, 8, 0.5f},
    {50, 10, 5, 7, 0.35f},
    {42, 10, 4, 6, 0.15f},
    {34, 10, 3, 5, 0.0f},
};
constexpr int Correction_Passes = 4;    // a stop at the far side of an overshoot
constexpr int Weapon_Key_Passes = 3;    // between two weapon keys
constexpr int Most_Presses = 40;        // weapon keys: more than the list can need
constexpr int Most_Passes = 600;        // a turn never lasts longer than this, whatever happens
constexpr double Shop_Look_Units = 40;  // before the first key in the shop
constexpr int Shop_Key_Units = 7;       // at least this between two keys in the shop,
constexpr int Shop_Key_Spread = 4;      //   and up to this many more
constexpr int Hand_Step = 12;           // mouse units the cursor moves per pass of a prompt
constexpr double Hand_Units = 0.5;      // delay units per pass of a prompt

struct Hand_State {
  Hand_Place place = Hand_Place::Name_Entry;  // where the computer's hand is, while it holds a scope
  int player = 0;
  Turn_Plan plan;
  Pace pace{};
  int pass = 0;
  int look = 0;  // passes of this turn's look
  int presses = 0;
  int rest = 0;  // passes to stand still before the next move
  // The barrel's aims, then the power's: an overshoot first where there is one, the plan last.
  std::vector<int> angle_aims, power_aims;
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

// The aims one control moves through towards the plan's value: sometimes a few steps past it
// first, never outside the control's range.
std::vector<int> Aims(int from, int to, int step, int top, float overshoot) {
  std::vector<int> aims;
  if (from != to && Rnd() < overshoot) {
    const int past = to + (to > from ? 1 : -1) * step * Random_Int(1, 3);
    if (past >= 0 && past <= top) aims.push_back(past);
  }
  aims.push_back(to);
  return aims;
}

// Passes a control held along its aims takes, with the stops at the far side of an overshoot.
int Passes_Along(int from, const std::vector<int>& aims, int step) {
  int passes = 0;
  for (int aim : aims) {
    passes += std::abs(aim - from) / step + 1;
    from = aim;
  }
  return passes + Correction_Passes * static_cast<int>(aims.size() - 1);
}

// Presses of Z or X from one held weapon to another: one for each held weapon on the way, as
// the keys skip those it holds none of.
int Weapon_Presses(int player, int from, int to) {
  const int high = std::min({std::max(from, to), static_cast<int>(WeaponCount), 32});
  int presses = 0;
  for (int w = std::max(1, std::min(from, to) + 1); w <= high; ++w) presses += Inventory(player, w) > 0;
  return presses;
}

void Begin_Turn(int player) {
  hand.player = player;
  hand.pass = 0;
  hand.presses = 0;
  hand.rest = 0;
  hand.plan = Plan_Turn();
  hand.pace = Paces[std::clamp<int>(PlayerKind(player), 1, Computer_Levels) - 1];
  hand.angle_aims = Aims(TankAngle(player), hand.plan.angle, 5, 180, hand.pace.overshoot);
  hand.power_aims = Aims(TankPower(player), hand.plan.power, 2, 250, hand.pace.overshoot);
  const int keys = Weapon_Key_Passes * Weapon_Presses(player, CurrentWeapon, hand.plan.weapon) +
                   Passes_Along(TankAngle(player), hand.angle_aims, 5) + hand.pace.between +
                   Passes_Along(TankPower(player), hand.power_aims, 2) + hand.pace.settle;
  hand.look = std::max(hand.pace.least_look, hand.pace.turn - keys);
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

// Holds one control towards the first of its aims; when it is there, the aim is done and the
// hand stands still a moment. False when no aim is left.
bool Move_Towards(std::vector<int>& aims, int now, bool& more, bool& less, int pause) {
  if (aims.empty()) return false;
  if (now != aims.front()) {
    more = now < aims.front();
    less = now > aims.front();
  } else {
    aims.erase(aims.begin());
    hand.rest = aims.empty() ? pause : Correction_Passes;
  }
  return true;
}

// The aiming pass's keys: after a look, the weapon, one Z or X at a time as a person steps
// through the list; then the barrel held towards the plan, then the power; a stillness; fire.
void Decide_Pass() {
  const int p = CurrentPlayer;
  const Turn_Plan& plan = hand.plan;
  bool up = false, down = false, left = false, right = false;
  hand.typed.clear();
  ++hand.pass;
  if (hand.pass > Most_Passes) {
    hand.typed = Key_Fire;
  } else if (hand.pass <= hand.look) {
  } else if (CurrentWeapon != plan.weapon && hand.presses < Most_Presses) {
    if ((hand.pass - hand.look) % Weapon_Key_Passes == 1) {
      hand.typed = CurrentWeapon < plan.weapon ? Key_Next_Weapon : Key_Previous_Weapon;
      ++hand.presses;
    }
  } else if (hand.rest > 0) {
    --hand.rest;
  } else if (!Move_Towards(hand.angle_aims, TankAngle(p), up, down, hand.pace.between) &&
             !Move_Towards(hand.power_aims, TankPower(p), right, left, hand.pace.settle)) {
    hand.typed = Key_Fire;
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
        Release_Held_Arrows();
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
      Wait_Delay(hand.shop_next == 0 ? Shop_Look_Units : Shop_Key_Units + Random_Int(0, Shop_Key_Spread));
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
