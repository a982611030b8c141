// SPDX-License-Identifier: GPL-2.0-or-later
// The glyph art both fonts are drawn in, shared by their encoders. A glyph is a header naming its
// code, "char X" (X taken literally, so '#' and '.' can be named too) or "code N", then its rows,
// top first, '#' ink and '.' paper. Between glyphs: blank lines, comments ('#' alone or '#' and a
// space; rows never hold spaces) and the font's own directives.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "art_lines.h"

// The cells of one glyph and the codes the font may draw.
struct Glyph_Grid {
  int width;
  int height;
  int min_code;
  int max_code;
};

// A drawn glyph: its ink, [row][column], and the line of its header.
struct Glyph_Art {
  std::vector<std::vector<bool>> ink;
  int line = 0;
};

// A font's glyphs by code, 0..max_code; empty where none is drawn.
using Glyph_Set = std::vector<std::optional<Glyph_Art>>;

// A directive of one font: its first word, and what it does with the rest of the line (trimmed),
// false after lines.Fail(...).
struct Glyph_Directive {
  const char* word;
  std::function<bool(const std::string& rest, Art_Lines& lines)> apply;
};

// Reads the art to its end into `glyphs`. At the first fault (a row of the wrong width, indented
// or with another character, a glyph short of rows, a code out of range or drawn twice, an
// unknown directive) returns false after lines.Fail(...).
bool Read_Glyph_Art(Art_Lines& lines, const Glyph_Grid& grid, std::span<const Glyph_Directive> directives,
                    Glyph_Set& glyphs);

// A code as the messages name it: 'A' for a visible character, "code N" for the rest.
std::string Describe_Code(int code);
