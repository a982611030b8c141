// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/console_grid.h"

#include <algorithm>
#include <cstdio>

// Keeps characters and attributes in two parallel arrays, row by row, so a cell has the same
// index, row * Columns + column, in both. Set_Colour and Locate touch no cell; they set the colour
// and place that Write uses next.
void Console_Grid::Set_Colour(int foreground, int background) {
  colour = static_cast<std::uint8_t>(((background & 15) << 4) | (foreground & 15));
}

void Console_Grid::Clear() {
  chars.fill(' ');
  attrs.fill(colour);
  row = column = 0;
}

void Console_Grid::Locate(int row1, int column1) {
  row = std::clamp(row1, 1, Rows) - 1;
  column = std::clamp(column1, 1, Columns) - 1;
}

void Console_Grid::New_Line() {
  column = 0;
  if (++row == Rows) {
    // Scrolls up one row. The target starts before the source, so the overlapping copy is sound.
    std::copy(chars.begin() + Columns, chars.end(), chars.begin());
    std::copy(attrs.begin() + Columns, attrs.end(), attrs.begin());
    std::fill(chars.end() - Columns, chars.end(), ' ');
    std::fill(attrs.end() - Columns, attrs.end(), colour);
    row = Rows - 1;
  }
}

void Console_Grid::Write(std::string_view text, std::string* mirror) {
  for (char c : text) {
    if (c == '\n') {
      New_Line();
      if (mirror) *mirror += '\n';
      continue;
    }
    // The wrap waits for a character that needs it, so column may rest at 80 between calls.
    // Filling the bottom row exactly does not scroll, and a '\n' after 80 characters moves down
    // one row, not two.
    if (column == Columns) New_Line();
    chars[static_cast<std::size_t>(row * Columns + column)] = static_cast<std::uint8_t>(c);
    attrs[static_cast<std::size_t>(row * Columns + column)] = colour;
    ++column;
    if (mirror) *mirror += c;
  }
}

std::string Console_Grid::Text() const {
  std::string out;
  for (int r = 0; r < Rows; ++r) {
    out.append(reinterpret_cast<const char*>(chars.data()) + r * Columns, Columns);
    out += '\n';
  }
  return out;
}

std::string Console_Grid::Attributes() const {
  std::string out;
  char hex[3];
  for (int r = 0; r < Rows; ++r) {
    for (int c = 0; c < Columns; ++c) {
      std::snprintf(hex, sizeof hex, "%02X", attrs[static_cast<std::size_t>(r * Columns + c)]);
      out += hex;
    }
    out += '\n';
  }
  return out;
}
