// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/extended_keys.h"

namespace {
constexpr long long Ms = 1'000'000;
// A stick is an arrow key past a third of its travel: well clear of a worn stick's rest.
constexpr int Arrow_Dead_Zone = Pad_Axis_Max / 3;
// A held arrow repeats as a PC keyboard's does by default: after half a second, then about
// eleven times a second.
constexpr long long Repeat_Delay = 500 * Ms;
constexpr long long Repeat_Interval = 90 * Ms;
// The cursor: still within a quarter of the stick's travel, then faster with the square of the
// deflection beyond, up to this many screen pixels a second at full tilt. A slight push moves it
// a pixel or two a second, so it can be put on any pixel; a full one crosses the screen in well
// over a second.
constexpr int Cursor_Dead_Zone = Pad_Axis_Max / 4;
constexpr double Cursor_Top_Speed = 240;
// How often a moving cursor steps: about the display's rate.
constexpr long long Cursor_Step = 16 * Ms;

struct Key {
  int code;
  std::string_view entry;
};
constexpr Key Arrow_Keys[4] = {{72, Key_Up}, {80, Key_Down}, {75, Key_Left}, {77, Key_Right}};
constexpr Key Space{57, " "}, Esc{1, "\x1b"}, Enter{28, "\r"}, Z{44, "z"}, X{45, "x"};

void Key_Event(bool down, const Key& key, std::vector<Pad_Event>& out) {
  Pad_Event e;
  e.kind = down ? Pad_Event::Key_Down : Pad_Event::Key_Up;
  e.code = key.code;
  if (down) e.entry = key.entry;
  out.push_back(std::move(e));
}

// A stick's speed in mouse units a second.
void Stick_Speed(int x, int y, double& vx, double& vy) {
  const double m = std::hypot(static_cast<double>(x), static_cast<double>(y));
  if (m <= Cursor_Dead_Zone) return;
  const double t = std::min(1.0, (m - Cursor_Dead_Zone) / (Pad_Axis_Max - Cursor_Dead_Zone));
  const double speed = Cursor_Top_Speed * t * t;
  vx += 2 * speed * x / m;  // x counts half pixels
  vy += speed * y / m;
}
}  // namespace

void Pad::Button(Pad_Button button, bool down, long long now, std::vector<Pad_Event>& out) {
  Advance(now, out);
  bool& held = buttons_[static_cast<int>(button)];
  if (held == down) return;
  held = down;
  switch (button) {
    case Pad_Button::Up:
    case Pad_Button::Down:
    case Pad_Button::Left:
    case Pad_Button::Right: Update_Arrows(now, out); break;
    case Pad_Button::A:
      // A goes up as what it went down as: a press that fired into a target prompt is still Space.
      if (down) a_clicks_ = cursor_;
      if (a_clicks_) {
        out.push_back({down ? Pad_Event::Button_Down : Pad_Event::Button_Up, 0, "", 0, 0});
      } else {
        Key_Event(down, Space, out);
      }
      break;
    case Pad_Button::B: Key_Event(down, Esc, out); break;
    case Pad_Button::Start: Key_Event(down, Enter, out); break;
    case Pad_Button::Left_Shoulder: Key_Event(down, Z, out); break;
    case Pad_Button::Right_Shoulder: Key_Event(down, X, out); break;
    default: break;
  }
}

void Pad::Axis(Pad_Axis axis, int value, long long now, std::vector<Pad_Event>& out) {
  Advance(now, out);
  axes_[static_cast<int>(axis)] = std::clamp(value, -Pad_Axis_Max, Pad_Axis_Max);
  Update_Arrows(now, out);
}

void Pad::Cursor(bool shown, long long now, std::vector<Pad_Event>& out) {
  Advance(now, out);
  cursor_ = shown;
  carry_x_ = carry_y_ = 0;
  Update_Arrows(now, out);
}

void Pad::Unplug(long long now, std::vector<Pad_Event>& out) {
  for (int b = 0; b < static_cast<int>(std::size(buttons_)); ++b) Button(static_cast<Pad_Button>(b), false, now, out);
  for (int a = 0; a < static_cast<int>(std::size(axes_)); ++a) Axis(static_cast<Pad_Axis>(a), 0, now, out);
}

void Pad::Update_Arrows(long long now, std::vector<Pad_Event>& out) {
  // While the cursor shows, the left stick moves it and is no arrow.
  const int x = cursor_ ? 0 : axes_[static_cast<int>(Pad_Axis::Left_X)];
  const int y = cursor_ ? 0 : axes_[static_cast<int>(Pad_Axis::Left_Y)];
  const bool wanted[4] = {buttons_[static_cast<int>(Pad_Button::Up)] || y < -Arrow_Dead_Zone,
                          buttons_[static_cast<int>(Pad_Button::Down)] || y > Arrow_Dead_Zone,
                          buttons_[static_cast<int>(Pad_Button::Left)] || x < -Arrow_Dead_Zone,
                          buttons_[static_cast<int>(Pad_Button::Right)] || x > Arrow_Dead_Zone};
  for (int i = 0; i < 4; ++i) {
    if (wanted[i] == arrows_[i]) continue;
    arrows_[i] = wanted[i];
    Key_Event(wanted[i], Arrow_Keys[i], out);
    if (wanted[i]) {
      repeat_code_ = Arrow_Keys[i].code;  // as on a keyboard, the key pressed last repeats
      repeat_at_ = now + Repeat_Delay;
    } else if (repeat_code_ == Arrow_Keys[i].code) {
      repeat_code_ = -1;
    }
  }
}

bool Pad::Cursor_Speed(double& vx, double& vy) const {
  vx = vy = 0;
  if (!cursor_) return false;
  Stick_Speed(axes_[static_cast<int>(Pad_Axis::Right_X)], axes_[static_cast<int>(Pad_Axis::Right_Y)], vx, vy);
  Stick_Speed(axes_[static_cast<int>(Pad_Axis::Left_X)], axes_[static_cast<int>(Pad_Axis::Left_Y)], vx, vy);
  return vx != 0 || vy != 0;
}

void Pad::Advance(long long now, std::vector<Pad_Event>& out) {
  for (; repeat_code_ >= 0 && repeat_at_ <= now; repeat_at_ += Repeat_Interval)
    for (const Key& k : Arrow_Keys)
      if (k.code == repeat_code_) Key_Event(true, k, out);
  if (now <= moved_at_) return;
  const double seconds = static_cast<double>(now - moved_at_) / 1e9;
  moved_at_ = now;
  double vx, vy;
  if (!Cursor_Speed(vx, vy)) return;
  carry_x_ += vx * seconds;
  carry_y_ += vy * seconds;
  const int dx = static_cast<int>(carry_x_), dy = static_cast<int>(carry_y_);
  carry_x_ -= dx;
  carry_y_ -= dy;
  if (dx != 0 || dy != 0) out.push_back({Pad_Event::Move, 0, "", dx, dy});
}

long long Pad::Next_Due() const {
  long long due = -1;
  if (repeat_code_ >= 0) due = repeat_at_;
  double vx, vy;
  if (Cursor_Speed(vx, vy) && (due < 0 || moved_at_ + Cursor_Step < due)) due = moved_at_ + Cursor_Step;
  return due;
}
