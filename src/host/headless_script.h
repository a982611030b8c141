// The headless runner's script language: parsing, and the keys a script can name.
#pragma once

#include <string>
#include <vector>

struct Script_Command {
  enum Kind { NoMouse, Key, Hold, Mouse, Click, Idle, Snap, Dump, Console, State, Quit } kind = Quit;
  int line = 0;          // in the script, for messages
  std::string text;      // Key: the typed entry; output commands: the file name
  int scan = -1;         // Key, Hold: set-1 make code, -1 when the key has none
  long long a = 0, b = 0;  // Hold: polls; Mouse: x, y; Idle: delay units
};

// Parses a script; on a malformed line returns false with "LINE: message" in error.
// `type TEXT` becomes one Key command per character.
bool Parse_Script(const std::string& text, std::vector<Script_Command>& out, std::string& error);

// The entry and make code of a key named in a script: a single character, or one of Enter,
// Esc, Space, Backspace, Tab, ShiftTab, Up, Down, Left, Right, F1. False for an unknown name.
bool Script_Key(const std::string& name, std::string& entry, int& scan);
