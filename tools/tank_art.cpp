// SPDX-License-Identifier: GPL-2.0-or-later
#include "tank_art.h"

#include <array>
#include <optional>
#include <sstream>
#include <string>

#include "art_lines.h"

namespace {

constexpr int kSize = 10;
constexpr int kLooks = 4;
constexpr char kClear = '.';

using Picture = std::array<std::string, kSize>;  // rows, top first

struct Look {
  std::optional<Picture> picture;
  int line = 0;
};

struct Colour {
  int value = -1;  // -1: the character is not defined
  int line = 0;
};

bool Is_Colour_Char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Colours a tank pixel must not have, because the game reads them back as something else:
// 0 is the transparent value of the image, 2 is land (dirt that falls and stays when a tank is
// erased), 17..25 odd are the shield rings (erased from the screen by colour), 150 the aiming
// barrel, 254 the pulsing hidden message, 255 the sky.
const char* Reserved_Role(int v) {
  switch (v) {
    case 0: return "the transparent value";
    case 2: return "land";
    case 17:
    case 19:
    case 21:
    case 23:
    case 25: return "a shield ring colour";
    case 150: return "the aiming barrel";
    case 254: return "the hidden message";
    case 255: return "sky";
    default: return nullptr;
  }
}

// The barrel turns about this pixel of the picture (x right, y down); the game fixes it per
// look, so the art has to put the turret there.
struct Pivot {
  int x, y;
};
constexpr Pivot kPivot[kLooks] = {{5, 3}, {6, 3}, {5, 3}, {6, 3}};

void Put_Block(std::vector<unsigned char>& out, const std::array<unsigned char, kSize * kSize>& pixels) {
  auto word = [&](int v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  };
  word(kSize * 8);
  word(kSize);
  for (unsigned char p : pixels) out.push_back(p);  // two pixels a word, low byte first
}

}  // namespace

bool Encode_Tank_Art(const std::string& text, std::vector<unsigned char>& out, std::string& error) {
  out.clear();
  std::array<Colour, 256> colours{};
  std::array<Look, kLooks + 1> looks{};

  Art_Lines lines(text, out, error);
  std::string raw;

  while (lines.Next(raw)) {
    const std::string t = Trim(raw);
    if (t.empty() || t[0] == '#') continue;

    std::istringstream words(t);
    std::string word, a, b, extra;
    words >> word;
    if (word == "colour") {
      words >> a >> b;
      if (a.size() != 1 || b.empty() || (words >> extra))
        return lines.Fail("'colour' needs a character and a palette colour, e.g. 'colour R 40'");
      const char c = a[0];
      if (!Is_Colour_Char(c))
        return lines.Fail(std::string("colour character '") + c + "' must be a letter or a digit");
      const auto v = Parse_Int(b);
      if (!v || *v < 0 || *v > 255) return lines.Fail("palette colour must be a number from 0 to 255, got '" + b + "'");
      if (const char* role = Reserved_Role(*v))
        return lines.Fail("colour " + std::to_string(*v) + " is " + role + " in the game");
      Colour& slot = colours[static_cast<unsigned char>(c)];
      if (slot.value >= 0)
        return lines.Fail(std::string("colour character '") + c + "' already defined on line " +
                          std::to_string(slot.line));
      slot = {*v, lines.Number()};
      continue;
    }
    if (word != "look") return lines.Fail("unknown directive '" + word + "'");

    words >> a;
    const auto n = Parse_Int(a);
    if (!n || (words >> extra) || *n < 1 || *n > kLooks) return lines.Fail("'look' needs a number from 1 to 4");
    if (looks[*n].picture)
      return lines.Fail("duplicate look " + std::to_string(*n) + " (first on line " + std::to_string(looks[*n].line) +
                        ")");

    const int header_line = lines.Number();
    Picture picture;
    for (int r = 0; r < kSize; ++r) {
      auto too_few = [&] {
        return lines.Fail("look " + std::to_string(*n) + " from line " + std::to_string(header_line) + " has only " +
                          std::to_string(r) + " of 10 rows");
      };
      if (!lines.Next(raw)) return too_few();
      // An indented row would shift the picture, so only the right side is forgiven.
      const std::string row = Strip_Right(raw);
      if (row.empty()) return too_few();
      if (row.size() != kSize) return lines.Fail("row is " + std::to_string(row.size()) + " columns wide, expected 10");
      for (char c : row) {
        if (c == kClear) continue;
        if (!Is_Colour_Char(c) || colours[static_cast<unsigned char>(c)].value < 0)
          return lines.Fail(std::string("character '") + c + "' is not a defined colour (or '.')");
      }
      picture[static_cast<size_t>(r)] = row;
    }
    const Pivot pivot = kPivot[*n - 1];
    if (picture[static_cast<size_t>(pivot.y)][static_cast<size_t>(pivot.x)] == kClear)
      return lines.Fail(header_line, "look " + std::to_string(*n) + " has no pixel at its barrel pivot (" +
                                         std::to_string(pivot.x) + ", " + std::to_string(pivot.y) + ")");
    looks[*n] = {picture, header_line};
  }

  for (int n = 1; n <= kLooks; ++n)
    if (!looks[n].picture) return lines.Fail("look " + std::to_string(n) + " is missing");

  for (int n = 1; n <= kLooks; ++n) {
    std::array<unsigned char, kSize * kSize> image{}, mask{};
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c) {
        const char ch = (*looks[n].picture)[static_cast<size_t>(r)][static_cast<size_t>(c)];
        const size_t i = static_cast<size_t>(r * kSize + c);
        image[i] = ch == kClear ? 0 : static_cast<unsigned char>(colours[static_cast<unsigned char>(ch)].value);
        mask[i] = ch == kClear ? 255 : 0;
      }
    Put_Block(out, image);
    Put_Block(out, mask);
  }
  error.clear();
  return true;
}
