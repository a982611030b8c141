#include "font_art.h"

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "art_lines.h"

namespace {

constexpr int kSize = 5;
constexpr int kMinCode = 1;
constexpr int kMaxCode = 128;

using Glyph = std::array<std::array<bool, kSize>, kSize>;  // [row][column]

struct Slot {
  std::optional<Glyph> glyph;
  int line = 0;  // where it was defined, for duplicate reports
};

bool Looks_Like_Row(const std::string& s) { return !s.empty() && s.find_first_not_of("#.") == std::string::npos; }

std::string Describe(int code) {
  if (code > 32 && code < 127) return std::string("'") + char(code) + "'";
  return "code " + std::to_string(code);
}

}  // namespace

bool Encode_Font_Art(const std::string& text, std::vector<unsigned char>& out, std::string& error) {
  out.clear();
  std::array<Slot, kMaxCode + 1> slots{};
  bool lowercase_copies = false;
  std::optional<std::pair<int, int>> required;
  int required_line = 0;

  Art_Lines lines(text, out, error);
  std::string raw;

  while (lines.Next(raw)) {
    std::string t = Trim(raw);
    if (t.empty()) continue;
    if (t == "#" || t.rfind("# ", 0) == 0) continue;  // rows never hold spaces
    if (Looks_Like_Row(t)) return lines.Fail("glyph row outside a glyph (too many rows?)");

    std::istringstream words(t);
    std::string word;
    words >> word;
    int code = -1;
    if (word == "char") {
      // Taken literally so that '#', '.' and the like can be named too.
      std::string rest = Trim(t.substr(4));
      if (t.size() < 5 || t[4] != ' ' || rest.size() != 1)
        return lines.Fail(
            "'char' needs exactly one character "
            "(use 'code N' for space)");
      code = static_cast<unsigned char>(rest[0]);
    } else if (word == "code") {
      std::string rest = Trim(t.substr(4));
      auto v = Parse_Int(rest);
      if (!v || *v < kMinCode || *v > kMaxCode)
        return lines.Fail("'code' needs a number from 1 to 128, got '" + rest + "'");
      code = *v;
    } else if (word == "lowercase-copies-capitals") {
      if (!Trim(t.substr(word.size())).empty()) return lines.Fail("'lowercase-copies-capitals' takes no arguments");
      lowercase_copies = true;
      continue;
    } else if (word == "require") {
      std::string a, b, extra;
      words >> a >> b;
      auto lo = Parse_Int(a), hi = Parse_Int(b);
      if (!lo || !hi || (words >> extra) || *lo < kMinCode || *hi > kMaxCode || *lo > *hi)
        return lines.Fail("'require' needs two codes LOW HIGH within 1..128");
      required = {*lo, *hi};
      required_line = lines.Number();
      continue;
    } else {
      return lines.Fail("unknown directive '" + word + "'");
    }

    if (code < kMinCode || code > kMaxCode) return lines.Fail(Describe(code) + " is outside 1..128");
    if (slots[code].glyph)
      return lines.Fail("duplicate " + Describe(code) + " (first defined on line " + std::to_string(slots[code].line) +
                        ")");

    const int header_line = lines.Number();
    Glyph g{};
    for (int r = 0; r < kSize; ++r) {
      if (!lines.Next(raw))
        return lines.Fail(Describe(code) + " from line " + std::to_string(header_line) + " has only " +
                          std::to_string(r) + " of 5 rows");
      // An indented row would shift the glyph, so only the right side
      // is forgiven.
      std::string row = Strip_Right(raw);
      if (!Looks_Like_Row(row)) {
        if (Looks_Like_Row(Trim(row))) return lines.Fail("row must not be indented");
        if (!row.empty() && (row[0] == '#' || row[0] == '.')) {
          char bad = row[row.find_first_not_of("#.")];
          return lines.Fail(std::string("bad character '") + bad + "' in row (use only '#' and '.')");
        }
        return lines.Fail(Describe(code) + " from line " + std::to_string(header_line) + " has only " +
                          std::to_string(r) + " of 5 rows");
      }
      if (row.size() != kSize) return lines.Fail("row is " + std::to_string(row.size()) + " columns wide, expected 5");
      for (int c = 0; c < kSize; ++c) g[r][c] = row[c] == '#';
    }
    slots[code].glyph = g;
    slots[code].line = header_line;
  }

  if (lowercase_copies)
    for (int c = 'a'; c <= 'z'; ++c)
      if (!slots[c].glyph) slots[c] = slots[c - 'a' + 'A'];

  if (required) {
    std::string missing;
    for (int c = required->first; c <= required->second; ++c)
      if (!slots[c].glyph) missing += (missing.empty() ? "" : ", ") + Describe(c);
    if (!missing.empty()) return lines.Fail(required_line, "required glyphs missing: " + missing);
  }

  for (int code = kMinCode; code <= kMaxCode; ++code) {
    if (!slots[code].glyph) continue;
    const Glyph& g = *slots[code].glyph;
    out.push_back(static_cast<unsigned char>(code));
    // The game reads cells column by column as 16-bit little-endian.
    for (int c = 0; c < kSize; ++c)
      for (int r = 0; r < kSize; ++r) {
        out.push_back(g[r][c] ? 1 : 0);
        out.push_back(0);
      }
  }
  out.push_back(0);
  error.clear();
  return true;
}
