// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes as a headless runner script. The parser either refuses it with
// "LINE: message" for a line of the script, or gives commands that keep their promises: a line
// of the script each, keys a script can name again (so a recorded game replays), counts that
// are not negative, output names that stay in the output folder, nomouse only first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/headless_script.h"

namespace {
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 0;
  for (std::size_t at = 0; at < text.size(); ++at) lines += text[at] == '\n' || at + 1 == text.size();
  std::vector<Script_Command> commands;
  std::string error;
  if (!Parse_Script(text, commands, error)) {
    const std::size_t colon = error.find(": ");
    Check(colon != std::string::npos && colon > 0 && error.find_first_not_of("0123456789") == colon, "an error names its line");
    const long line = std::stol(error.substr(0, colon));
    Check(line >= 1 && line <= lines, "the line is one of the script's");
    return 0;
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const Script_Command& c = commands[i];
    Check(c.line >= 1 && c.line <= lines, "each command comes from a line of the script");
    switch (c.kind) {
      case Script_Command::NoMouse: Check(i == 0, "nomouse only first"); break;
      case Script_Command::Key: {
        Check(c.text.size() == 1 || (c.text.size() == 2 && c.text[0] == '\0'), "one typed entry");
        const std::string name = Script_Key_Name(c.text);
        std::string entry;
        int scan = -2;
        if (!name.empty()) Check(Script_Key(name, entry, scan) && entry == c.text, "a named key names itself again");
        break;
      }
      case Script_Command::Hold: Check(c.a >= 0 && c.scan >= 0 && c.scan < 128, "a hold of a real key, a count not negative"); break;
      case Script_Command::Idle: Check(c.a >= 0, "an idle count not negative"); break;
      case Script_Command::Snap:
      case Script_Command::Dump:
      case Script_Command::Console:
      case Script_Command::State:
        Check(!c.text.empty() && c.text.find('/') == std::string::npos && c.text != "..", "a plain output name");
        break;
      default: break;
    }
  }
  return 0;
}
