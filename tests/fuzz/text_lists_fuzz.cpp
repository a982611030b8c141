// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes as each of the text lists. A plain list (taunts, names) must hold
// every line of the file as written, whatever its line ends, when it fits (no line past 255
// characters, no more than 512 lines, no end mark, no byte order mark); every entry of every
// list is within its bounds and holds no line end; the weapon list either loads or ends the
// game with its message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"
#include "data/text_lists.h"
#include "fuzz_host.h"

namespace {
// The lines a reader of the file sees: CR LF, LF or CR ends a line; a line end at the very
// end starts no further line.
std::vector<std::string> Lines_Of(const std::string& bytes) {
  std::vector<std::string> lines;
  if (bytes.empty()) return lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += bytes[i];
    }
  }
  const char last = bytes.back();
  if (last != '\r' && last != '\n') lines.push_back(line);
  return lines;
}

bool Plain_Entry(const std::string& entry) {
  return entry.size() <= 255 && entry.find_first_of("\r\n") == std::string::npos;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string given(reinterpret_cast<const char*>(data), size);
  Fuzz_Files.clear();
  for (const char* path : {Taunt_File, Death_Taunt_File, Name_File, Weapon_File}) Fuzz_Files[path] = given;

  Load_Taunts();
  Load_Names();
  Fuzz_Check(NameCount >= 0 && NameCount <= 512 && TauntCount == NameCount && DeathTauntCount == NameCount,
             "the three plain lists hold the same number of lines");
  for (int i = 1; i <= 512; ++i) {
    Fuzz_Check(Plain_Entry(NameList(i)) && NameList(i) == TauntText(i) && NameList(i) == DeathTaunt(i),
               "every entry within bounds, the same in every plain list");
    if (i > NameCount) Fuzz_Check(NameList(i).empty(), "nothing past the count");
  }
  const std::vector<std::string> lines = Lines_Of(given);
  bool fits = lines.size() <= 512 && given.find('\x1A') == std::string::npos && !given.starts_with("\xEF\xBB\xBF");
  for (const std::string& line : lines) fits = fits && line.size() <= 255;
  if (fits) {
    Fuzz_Check(NameCount == static_cast<int>(lines.size()), "one entry per line");
    for (int i = 1; i <= NameCount; ++i) Fuzz_Check(NameList(i) == lines[static_cast<std::size_t>(i - 1)], "each line as written");
  }

  Ends_The_Program(Load_WeaponInfo);  // a list that ends where a price should be ends the game
  Fuzz_Check(WeaponCount >= 0 && WeaponCount <= 32, "the weapon list within its capacity");
  for (int w = 1; w <= 32; ++w) {
    Fuzz_Check(Plain_Entry(WeaponName(w)), "every weapon name within bounds");
    if (w > WeaponCount) Fuzz_Check(WeaponName(w).empty() && WeaponPrice(w) == 0, "nothing past the count");
  }
  return 0;
}
