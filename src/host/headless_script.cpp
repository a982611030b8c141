// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/headless_script.h"

#include <cctype>
#include <charconv>
#include <iterator>
#include <sstream>
#include <string_view>

#include "host/extended_keys.h"

namespace {
// Set-1 make codes of the characters on a PC keyboard (shifted characters share their key).
int Scan_Of(char c) {
  // clang-format off
  static const char* rows[] = {
      "\x02" "1!", "\x03" "2@", "\x04" "3#", "\x05" "4$", "\x06" "5%", "\x07" "6^", "\x08" "7&",
      "\x09" "8*", "\x0A" "9(", "\x0B" "0)", "\x0C" "-_", "\x0D" "=+", "\x10" "qQ", "\x11" "wW",
      "\x12" "eE", "\x13" "rR", "\x14" "tT", "\x15" "yY", "\x16" "uU", "\x17" "iI", "\x18" "oO",
      "\x19" "pP", "\x1A" "[{", "\x1B" "]}", "\x1E" "aA", "\x1F" "sS", "\x20" "dD", "\x21" "fF",
      "\x22" "gG", "\x23" "hH", "\x24" "jJ", "\x25" "kK", "\x26" "lL", "\x27" ";:", "\x28" "'\"",
      "\x29" "`~", "\x2B" "\\|", "\x2C" "zZ", "\x2D" "xX", "\x2E" "cC", "\x2F" "vV", "\x30" "bB",
      "\x31" "nN", "\x32" "mM", "\x33" ",<", "\x34" ".>", "\x35" "/?", "\x39" "  "};
  // clang-format on
  for (const char* r : rows)
    if (c == r[1] || c == r[2]) return static_cast<unsigned char>(r[0]);
  return -1;
}

bool Parse_Int(const std::string& s, long long& v) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A count of polls or delay units: 0 up to the 32-bit top, so that no sum with it can overflow
// the runner's clock (an idle of that many units is over a year and a half of game time).
bool Parse_Count(const std::string& s, long long& v) { return Parse_Int(s, v) && v >= 0 && v <= Script_Count_Max; }
}  // namespace

namespace {
struct Named {
  const char* name;
  std::string_view entry;
  int scan;
};
const Named named[] = {{"Enter", "\r", 28},      {"Esc", "\x1b", 1},     {"Space", " ", 57},
                       {"Backspace", "\b", 14},  {"Tab", "\t", 15},      {"ShiftTab", Key_Shift_Tab, 15},
                       {"Up", Key_Up, 72},       {"Down", Key_Down, 80}, {"Left", Key_Left, 75},
                       {"Right", Key_Right, 77}, {"F1", Key_F1, 59},     {"F10", Key_F10, 68}};
}  // namespace

std::string Script_Key_Name(const std::string& entry) {
  for (const Named& n : named)
    if (entry == n.entry) return n.name;
  if (entry.size() == 1 && entry[0] > ' ' && entry[0] < 127 && entry[0] != '#') return entry;
  return "";
}

std::string Script_Scan_Name(int scan) {
  for (const Named& n : named)
    if (n.scan == scan && n.name != std::string("ShiftTab")) return n.name;
  for (char c = '!'; c < 127; ++c)
    if (Scan_Of(c) == scan && c != '#') return std::string(1, c);
  return "";
}

bool Script_Key(const std::string& name, std::string& entry, int& scan) {
  for (const Named& n : named) {
    if (name == n.name) {
      entry.assign(n.entry);
      scan = n.scan;
      return true;
    }
  }
  if (name.size() != 1) return false;
  entry = name;
  scan = Scan_Of(name[0]);
  return true;
}

namespace {
// The pad's buttons by their script names, in the order of Pad_Button.
const char* const Pad_Button_Names[] = {
    "A",  "B",    "X",    "Y",    "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "Up", "Down", "Left", "Right"};

int Pad_Button_Of(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(Pad_Button_Names)); ++i)
    if (name == Pad_Button_Names[i]) return i;
  return -1;
}

bool Parse_Axis(const std::string& s, long long& v) { return Parse_Int(s, v) && v >= -32768 && v <= 32767; }
}  // namespace

bool Parse_Script(const std::string& text, std::vector<Script_Command>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  auto fail = [&](const std::string& message) {
    error = std::to_string(line) + ": " + message;
    return false;
  };
  while (std::getline(in, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // `type` keeps its text verbatim, spaces and '#' included. A line of nothing but blanks of
    // any kind (a lone vertical tab, form feed or carriage return too) is an empty line.
    std::size_t start = raw.find_first_not_of(" \t\v\f\r");
    if (start == std::string::npos || raw[start] == '#') continue;
    // `type TEXT` and `seat N type TEXT`, with N one digit.
    int typist = 0;
    if (raw.compare(start, 5, "seat ") == 0 && raw.size() > start + 7 && raw[start + 6] == ' ' &&
        raw[start + 5] >= '1' && raw[start + 5] <= '0' + Script_Guests_Max && raw.compare(start + 7, 5, "type ") == 0) {
      typist = raw[start + 5] - '0';
      start += 7;
    }
    if (raw.compare(start, 5, "type ") == 0) {
      for (char c : raw.substr(start + 5)) {
        Script_Command k;
        k.kind = Script_Command::Key;
        k.line = line;
        k.guest = typist;
        Script_Key(std::string(1, c), k.text, k.scan);
        out.push_back(k);
      }
      continue;
    }
    const std::size_t hash = raw.find('#');
    std::istringstream words(raw.substr(0, hash));
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;  // blanks the word splitter skips as well (\v, \f, \r): a blank line
    Script_Command c;
    c.line = line;
    // `seat N` before an input command makes it guest N's; `guest N join|leave` connects it.
    auto guest_number = [&](const std::string& s) {
      long long n = 0;
      if (!Parse_Int(s, n) || n < 1 || n > Script_Guests_Max) return 0;
      return static_cast<int>(n);
    };
    if (w[0] == "guest" && w.size() == 3 && (w[2] == "join" || w[2] == "leave")) {
      c.guest = guest_number(w[1]);
      if (c.guest == 0) return fail("bad guest " + w[1]);
      c.kind = w[2] == "join" ? Script_Command::Join : Script_Command::Leave;
      out.push_back(c);
      continue;
    }
    if (w[0] == "seat") {
      if (w.size() < 3 || (c.guest = guest_number(w[1])) == 0) return fail("cannot read \"" + raw + "\"");
      if (w[2] != "key" && w[2] != "hold" && w[2] != "mouse" && w[2] != "click")
        return fail("a seat plays keys, holds, the mouse and clicks, not " + w[2]);
      w.erase(w.begin(), w.begin() + 2);
    }
    const std::string& cmd = w[0];
    auto want = [&](std::size_t n) { return w.size() == n + 1; };
    if (cmd == "nomouse" && want(0)) {
      if (!out.empty()) return fail("nomouse must be the first command");
      c.kind = Script_Command::NoMouse;
    } else if (cmd == "key" && want(1)) {
      c.kind = Script_Command::Key;
      if (!Script_Key(w[1], c.text, c.scan)) return fail("unknown key " + w[1]);
    } else if (cmd == "hold" && want(2)) {
      c.kind = Script_Command::Hold;
      std::string entry;
      if (!Script_Key(w[1], entry, c.scan) || c.scan < 0) return fail("cannot hold " + w[1]);
      if (!Parse_Count(w[2], c.a)) return fail("bad poll count " + w[2]);
    } else if (cmd == "mouse" && want(2)) {
      c.kind = Script_Command::Mouse;
      if (!Parse_Int(w[1], c.a) || !Parse_Int(w[2], c.b)) return fail("bad mouse position");
    } else if (cmd == "click" && want(0)) {
      c.kind = Script_Command::Click;
    } else if (cmd == "idle" && want(1)) {
      c.kind = Script_Command::Idle;
      if (!Parse_Count(w[1], c.a)) return fail("bad idle count " + w[1]);
    } else if ((cmd == "snap" || cmd == "dump" || cmd == "console" || cmd == "state") && want(1)) {
      if (w[1].find('/') != std::string::npos || w[1] == "..") return fail("output names are plain file names");
      c.kind = cmd == "snap"      ? Script_Command::Snap
               : cmd == "dump"    ? Script_Command::Dump
               : cmd == "console" ? Script_Command::Console
                                  : Script_Command::State;
      c.text = w[1];
    } else if (cmd == "pad" && w.size() == 3 && (w[1] == "press" || w[1] == "release")) {
      c.kind = w[1] == "press" ? Script_Command::Pad_Press : Script_Command::Pad_Release;
      if ((c.pad = Pad_Button_Of(w[2])) < 0) return fail("no pad button " + w[2]);
    } else if (cmd == "pad" && w.size() == 5 && w[1] == "stick" && (w[2] == "left" || w[2] == "right")) {
      c.kind = Script_Command::Pad_Stick;
      c.pad = w[2] == "left" ? 0 : 1;
      if (!Parse_Axis(w[3], c.a) || !Parse_Axis(w[4], c.b)) return fail("a stick's axes run from -32768 to 32767");
    } else if (cmd == "quit" && want(0)) {
      c.kind = Script_Command::Quit;
    } else {
      return fail("cannot read \"" + raw + "\"");
    }
    out.push_back(c);
  }
  return true;
}
