// SPDX-License-Identifier: GPL-2.0-or-later
#include "glyph_art.h"

#include <sstream>
#include <utility>

namespace {

// Parses glyph art into a table indexed by code. Read_Glyph_Art sorts the lines between glyphs
// into blanks, comments, directives and headers; at a header, Header_Code finds the code and
// Read_Rows takes the following lines from the same reader, so the loop resumes after the last
// row. The first fault goes through lines.Fail and its false is passed straight up.
bool Looks_Like_Row(const std::string& s) { return !s.empty() && s.find_first_not_of("#.") == std::string::npos; }

// The code the glyph header `t` names into `code`; false after lines.Fail(...). `word` is its
// first word, "char" or "code".
bool Header_Code(const std::string& t, const std::string& word, const Glyph_Grid& grid, Art_Lines& lines, int& code) {
  // Both header words are four letters long and t is trimmed, so the argument starts after index
  // 3.
  const std::string rest = Trim(t.substr(4));
  if (word == "char") {
    if (t.size() < 5 || t[4] != ' ' || rest.size() != 1)
      return lines.Fail("'char' needs exactly one character (use 'code N' for space)");
    // The cast keeps a byte above 127 from turning into a negative code and index.
    code = static_cast<unsigned char>(rest[0]);
    if (code < grid.min_code || code > grid.max_code)
      return lines.Fail(Describe_Code(code) + " is outside " + std::to_string(grid.min_code) + ".." +
                        std::to_string(grid.max_code));
    return true;
  }
  const auto v = Parse_Int(rest);
  if (!v || *v < grid.min_code || *v > grid.max_code)
    return lines.Fail("'code' needs a number from " + std::to_string(grid.min_code) + " to " +
                      std::to_string(grid.max_code) + ", got '" + rest + "'");
  code = *v;
  return true;
}

// The rows of the glyph whose header was the line read last into `glyph`; false after
// lines.Fail(...).
bool Read_Rows(Art_Lines& lines, int code, const Glyph_Grid& grid, Glyph_Art& glyph) {
  glyph.line = lines.Number();
  std::string raw;
  for (int r = 0; r < grid.height; ++r) {
    // Captures r by reference, so the message counts the rows read before the failing one.
    auto too_few = [&] {
      return lines.Fail(Describe_Code(code) + " from line " + std::to_string(glyph.line) + " has only " +
                        std::to_string(r) + " of " + std::to_string(grid.height) + " rows");
    };
    if (!lines.Next(raw)) return too_few();
    // An indented row would shift the glyph, so only the right side is forgiven.
    const std::string row = Strip_Right(raw);
    // The order of these tests picks the message: an otherwise good row that is indented, then a
    // row with a stray character. Anything else, such as a blank line or the next header, means
    // the glyph ended early.
    if (!Looks_Like_Row(row)) {
      if (Looks_Like_Row(Trim(row))) return lines.Fail("row must not be indented");
      if (!row.empty() && (row[0] == '#' || row[0] == '.')) {
        // The search must find something: the row is not empty and failed Looks_Like_Row.
        const char bad = row[row.find_first_not_of("#.")];
        return lines.Fail(std::string("bad character '") + bad + "' in row (use only '#' and '.')");
      }
      return too_few();
    }
    if (row.size() != static_cast<size_t>(grid.width))
      return lines.Fail("row is " + std::to_string(row.size()) + " columns wide, expected " +
                        std::to_string(grid.width));
    std::vector<bool>& ink = glyph.ink.emplace_back();
    for (char c : row) ink.push_back(c == '#');
  }
  return true;
}

}  // namespace

bool Read_Glyph_Art(Art_Lines& lines, const Glyph_Grid& grid, std::span<const Glyph_Directive> directives,
                    Glyph_Set& glyphs) {
  // One slot more than max_code lets a code be its own index: a highest code of 128 needs 129
  // slots.
  glyphs.assign(static_cast<size_t>(grid.max_code) + 1, std::nullopt);
  std::string raw;
  while (lines.Next(raw)) {
    const std::string t = Trim(raw);
    if (t.empty()) continue;
    // Must precede the row test, which would take a lone '#' for a glyph row.
    if (t == "#" || t.rfind("# ", 0) == 0) continue;
    if (Looks_Like_Row(t)) return lines.Fail("glyph row outside a glyph (too many rows?)");

    std::istringstream words(t);
    std::string word;
    words >> word;
    if (word != "char" && word != "code") {
      bool known = false;
      for (const Glyph_Directive& directive : directives) {
        if (word != directive.word) continue;
        if (!directive.apply(Trim(t.substr(word.size())), lines)) return false;
        known = true;
        break;
      }
      if (!known) return lines.Fail("unknown directive '" + word + "'");
      continue;
    }

    int code = 0;
    if (!Header_Code(t, word, grid, lines, code)) return false;
    std::optional<Glyph_Art>& slot = glyphs[static_cast<size_t>(code)];
    if (slot)
      return lines.Fail("duplicate " + Describe_Code(code) + " (first defined on line " + std::to_string(slot->line) +
                        ")");
    Glyph_Art glyph;
    if (!Read_Rows(lines, code, grid, glyph)) return false;
    // Stored only once its rows are complete, with the header's line kept for a later duplicate
    // message.
    slot = std::move(glyph);
  }
  return true;
}

std::string Describe_Code(int code) {
  // Leaves out the space (32) and DEL (127), which would be invisible between quotes.
  if (code > 32 && code < 127) return std::string("'") + char(code) + "'";
  return "code " + std::to_string(code);
}
