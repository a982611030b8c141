// SPDX-License-Identifier: GPL-2.0-or-later
// The 80 x 25 text console as both hosts keep it: a character and a colour attribute per cell,
// a cursor and the current colour. Each host draws it (or writes it to a file) its own way.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct Console_Grid {
  static constexpr int Rows = 25;
  static constexpr int Columns = 80;

  std::array<std::uint8_t, Rows * Columns> chars{};
  std::array<std::uint8_t, Rows * Columns> attrs{};
  int row = 0;  // cursor, 0-based
  int column = 0;
  std::uint8_t colour = 0x07;  // background in the high nibble, foreground in the low one

  Console_Grid() { Clear(); }
  void Set_Colour(int foreground, int background);
  void Clear();                        // blanks in the current colour, cursor home
  void Locate(int row1, int column1);  // 1-based, held on the grid
  // Writes text at the cursor; '\n' ends the line. When mirror is given, the text is also
  // appended to it as printed (the SDL host echoes the console to standard output).
  void Write(std::string_view text, std::string* mirror = nullptr);
  // The grid as 25 lines of 80 characters, and the attributes as 25 lines of 80 hex pairs.
  std::string Text() const;
  std::string Attributes() const;

 private:
  void New_Line();
};
