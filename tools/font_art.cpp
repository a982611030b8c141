// SPDX-License-Identifier: GPL-2.0-or-later
#include "font_art.h"

#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "art_lines.h"
#include "glyph_art.h"

namespace {

// Turns 5 x 5 glyph art into binary font records. Read_Glyph_Art parses the whole text first,
// while the two directives merely note their settings in locals. Those settings are applied
// afterwards, so a directive may stand anywhere between glyphs.
constexpr int kSize = 5;
constexpr Glyph_Grid kGrid{kSize, kSize, 1, 128};

}  // namespace

bool Encode_Font_Art(const std::string& text, std::vector<unsigned char>& out, std::string& error) {
  out.clear();
  bool lowercase_copies = false;
  std::optional<std::pair<int, int>> required;
  int required_line = 0;

  const Glyph_Directive directives[] = {
      {"lowercase-copies-capitals",
       [&](const std::string& rest, Art_Lines& lines) {
         if (!rest.empty()) return lines.Fail("'lowercase-copies-capitals' takes no arguments");
         lowercase_copies = true;
         return true;
       }},
      {"require",
       [&](const std::string& rest, Art_Lines& lines) {
         std::istringstream words(rest);
         std::string a, b, extra;
         words >> a >> b;
         auto lo = Parse_Int(a), hi = Parse_Int(b);
         // A third word makes the extraction succeed and so refuses the line; a missing word
         // leaves its string empty, which Parse_Int rejects.
         if (!lo || !hi || (words >> extra) || *lo < kGrid.min_code || *hi > kGrid.max_code || *lo > *hi)
           return lines.Fail("'require' needs two codes LOW HIGH within 1..128");
         required = {*lo, *hi};
         required_line = lines.Number();
         return true;
       }},
  };

  Art_Lines lines(text, out, error);
  Glyph_Set glyphs;
  if (!Read_Glyph_Art(lines, kGrid, directives, glyphs)) return false;

  // Copies come before the required check, so a copied 'a' satisfies it. A lowercase glyph that
  // was drawn is kept.
  if (lowercase_copies)
    for (int c = 'a'; c <= 'z'; ++c)
      if (!glyphs[c]) glyphs[c] = glyphs[c - 'a' + 'A'];

  if (required) {
    std::string missing;
    for (int c = required->first; c <= required->second; ++c)
      if (!glyphs[c]) missing += (missing.empty() ? "" : ", ") + Describe_Code(c);
    if (!missing.empty()) return lines.Fail(required_line, "required glyphs missing: " + missing);
  }

  for (int code = kGrid.min_code; code <= kGrid.max_code; ++code) {
    if (!glyphs[code]) continue;
    const Glyph_Art& g = *glyphs[code];
    out.push_back(static_cast<unsigned char>(code));
    // The game reads cells column by column as 16-bit little-endian.
    for (int c = 0; c < kSize; ++c)
      for (int r = 0; r < kSize; ++r) {
        // Row r of column c lands 1 + 2 * (5 * c + r) bytes into the record: row 2 of column 1 is
        // at byte 15.
        out.push_back(g.ink[r][c] ? 1 : 0);
        out.push_back(0);
      }
  }
  // Codes start at 1, so a 0 where a code is expected can only be the end.
  out.push_back(0);
  error.clear();
  return true;
}
