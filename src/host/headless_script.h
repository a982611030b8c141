// SPDX-License-Identifier: GPL-2.0-or-later
// The headless runner's script language: parsing, and the keys a script can name.
#pragma once

#include <string>
#include <vector>

struct Script_Command {
  // clang-format off
  enum Kind {
    NoMouse, Key, Hold, Mouse, Click, Idle, Snap, Dump, Console, State, Quit, Join, Leave, Pad_Press, Pad_Release, Pad_Stick
  } kind = Quit;
  // clang-format on
  int line = 0;            // in the script, for messages
  int guest = 0;           // Key, Hold, Mouse, Click: 0 for this PC's keyboard and mouse, else the
                           // guest's (`seat N`); Join, Leave: the guest
  std::string text;        // Key: the typed entry; output commands: the file name
  int scan = -1;           // Key, Hold: set-1 make code, -1 when the key has none
  long long a = 0, b = 0;  // Hold: polls; Mouse, Pad_Stick: x, y; Idle: delay units
  int pad = 0;             // Pad_Press, Pad_Release: the button (a Pad_Button); Pad_Stick: 0 left, 1 right
};

// The largest count `hold` and `idle` take.
inline constexpr long long Script_Count_Max = 2147483647;

// The guests a script can play (`guest N join`, `seat N key x`): as many as can hold seats.
inline constexpr int Script_Guests_Max = 7;

// Parses a script; on a malformed line returns false with "LINE: message" in error.
// `type TEXT` becomes one Key command per character.
bool Parse_Script(const std::string& text, std::vector<Script_Command>& out, std::string& error);

// The seed of the n-th re-seed of a run started with a base seed: the headless runner's rule,
// which the SDL host's recorder follows too, so a recorded game replays on the same landscapes.
inline unsigned Script_Seed(unsigned base, unsigned n) { return base * 2654435761u + n; }

// The script name of a typed-queue entry ("\r" -> "Enter", "\0H" -> "Up", "a" -> "a"), or ""
// when a script cannot type it.
std::string Script_Key_Name(const std::string& entry);
// The script name of a key by its set-1 make code, for `hold`; "" when it has none.
std::string Script_Scan_Name(int scan);

// The entry and make code of a key named in a script: a single character, or one of Enter,
// Esc, Space, Backspace, Tab, ShiftTab, Up, Down, Left, Right, F1, F10. False for an unknown name.
bool Script_Key(const std::string& name, std::string& entry, int& scan);
