// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/input.h"

#include <algorithm>
#include <vector>

#include "core/state.h"
#include "host/host.h"
#include "screen/hand.h"

namespace {
std::vector<const Player_Hand*> installed;
// The hand of the innermost scope a hand took, or none: the keyboard and the mouse answer.
const Player_Hand* active = nullptr;
}  // namespace

void Install_Hand(const Player_Hand& hand) {
  if (std::find(installed.begin(), installed.end(), &hand) == installed.end()) installed.push_back(&hand);
}

Hand_Scope::Hand_Scope(Hand_Place place, int player) : place_(place), outer_(active) {
  for (const Player_Hand* hand : installed)
    if (hand->take(place, player)) {
      hand_ = hand;
      active = hand;
      break;
    }
}

Hand_Scope::~Hand_Scope() { Release(); }

void Hand_Scope::Release() {
  if (!open_) return;
  open_ = false;
  if (hand_ == nullptr) return;
  active = outer_;
  hand_->release(place_);
}

// The keyboard is read under a hand too, so that the host sees every read as always and Esc can
// still leave a round.
std::string Read_Key() {
  std::string key = Host_Read_Key();
  if (active) return active->read_key(key);
  return key;
}

std::string Wait_Key() {
  for (;;) {
    std::string key = Read_Key();
    if (!key.empty()) return key;
  }
}

bool Pause_Until_Key(double seconds, const std::string& key) { return Host_Pause_Until_Key(seconds, key); }

void Poll_Keyboard() {
  // The host empties the queue first; Num Lock needs no handling, since the host reports the
  // keypad's arrows as arrows whatever its state.
  const int v = Host_Poll_Keyboard();
  if (active) {
    active->hold_keys();  // the arrows it holds, in place of the keyboard's
    return;
  }
  if (v >= 0 && v <= 127) KeyDown(v) = 1;
  if (v >= 128 && v <= 255) KeyDown(v - 128) = 0;
}

void Release_Held_Arrows() {
  for (int scan : {Scan_Up, Scan_Down, Scan_Left, Scan_Right}) KeyDown(scan) = 0;
}

int Reset_Mouse() { return Host_Mouse_Reset() ? -1 : 0; }
void Show_Mouse() {
  Host_Mouse_Show(true);
  if (active) active->mouse_shown(true);
}
void Hide_Mouse() {
  Host_Mouse_Show(false);
  if (active) active->mouse_shown(false);
}
int Get_Mouse_X() { return active ? active->mouse_x() : Host_Mouse_X(); }
int Get_Mouse_Y() { return active ? active->mouse_y() : Host_Mouse_Y(); }
int Get_Mouse_Left() {
  if (active) return active->mouse_left();
  return Host_Mouse_Left() ? 1 : 0;
}
void Limit_Mouse(int x_min, int y_min, int x_max, int y_max) {
  Host_Mouse_Limit(x_min, y_min, x_max, y_max);
  if (active) active->mouse_limit(Mouse_Limit{x_min, y_min, x_max, y_max});
}
