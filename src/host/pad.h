// SPDX-License-Identifier: GPL-2.0-or-later
// A game pad as this PC's keyboard and mouse: the one mapping both hosts play a pad by (the
// window from SDL's game controllers, the headless runner from its script's `pad` commands).
//
// The d-pad and the left stick (past a third of its travel) are the arrow keys, held while they
// are held and repeating as a held key does; A is Space, B is Esc, the shoulder buttons are Z
// and X, Start is Enter; the other buttons do nothing. While the game shows its mouse cursor
// (the target prompt) the right stick, and the left one too, move the cursor, and A is the
// left button. Time is the host's own, in nanoseconds: the window's clock, the runner's
// virtual one.
#pragma once

#include <string>
#include <vector>

// clang-format off
enum class Pad_Button {
  A, B, X, Y, Back, Guide, Start, Left_Stick, Right_Stick, Left_Shoulder, Right_Shoulder, Up, Down, Left, Right
};
// clang-format on
enum class Pad_Axis { Left_X, Left_Y, Right_X, Right_Y };

// What the pad did, for the host to apply to its keyboard and mouse.
struct Pad_Event {
  enum Kind { Key_Down, Key_Up, Button_Down, Button_Up, Move } kind = Key_Down;
  int code = 0;        // Key_Down, Key_Up: the key's set-1 make code
  std::string entry;   // Key_Down: the typed entry it makes (a repeat makes it again)
  int dx = 0, dy = 0;  // Move: in mouse units (x in half pixels, y in pixels)
};

// How far a stick goes from its centre, either way.
inline constexpr int Pad_Axis_Max = 32767;

class Pad {
 public:
  // A button goes down or up, an axis moves (-32768..32767; y grows downwards), the game shows
  // or hides the cursor, or time passes; what the pad does then is added to `out`.
  void Button(Pad_Button button, bool down, long long now, std::vector<Pad_Event>& out);
  void Axis(Pad_Axis axis, int value, long long now, std::vector<Pad_Event>& out);
  void Cursor(bool shown, long long now, std::vector<Pad_Event>& out);
  // The repeats due by now and the cursor's motion up to now.
  void Advance(long long now, std::vector<Pad_Event>& out);
  // When Advance has something to do next (a repeat, a step of the cursor); -1 for never, while
  // the pad is at rest: a host waiting for events wakes then as well.
  long long Next_Due() const;
  // The pad is gone: everything it held goes up.
  void Unplug(long long now, std::vector<Pad_Event>& out);

 private:
  void Update_Arrows(long long now, std::vector<Pad_Event>& out);
  // The cursor's speed in mouse units a second; false while it stands.
  bool Cursor_Speed(double& vx, double& vy) const;

  bool buttons_[15]{};
  int axes_[4]{};
  bool cursor_ = false;
  bool arrows_[4]{};       // Up, Down, Left, Right as the game has them held
  bool a_clicks_ = false;  // the A held now went down as the mouse button, not as Space
  int repeat_code_ = -1;   // the arrow that repeats (the last one pressed), and when next
  long long repeat_at_ = 0;
  long long moved_at_ = 0;            // the cursor's motion is counted up to here
  double carry_x_ = 0, carry_y_ = 0;  // the part of a mouse unit not yet moved
};
