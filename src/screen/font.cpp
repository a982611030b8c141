// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/font.h"

#include <cstdint>
#include <string>

#include "core/files.h"
#include "core/numeric.h"
#include "core/state.h"
#include "screen/graphics.h"

// Loads glyph cells into the shared FontGlyph table, which Draw_Text scans for each character;
// call it first, as Draw_Text never loads anything. Draw_Text_Centred only works out a start
// column and hands over to Draw_Text.
void Load_Font() {
  std::string file;
  // Nothing to load: every text draws blank, the game goes on.
  if (!Read_Optional_File(Font_File, 64 * 1024, file)) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  constexpr std::size_t Record = 51;
  for (std::size_t at = 0; at < file.size() && bytes[at] != 0; at += Record) {
    // A record is read only if all 51 bytes are there: with 60 bytes, the second starts at 51, has
    // 9 left and ends the loop.
    if (file.size() - at < Record) break;
    const int code = bytes[at];
    if (code > 128) continue;  // FontGlyph has no room for it
    std::size_t cell = at + 1;
    for (int column = 1; column <= 5; ++column) {
      for (int row = 1; row <= 5; ++row, cell += 2) {
        FontGlyph(column, row, code) =
            static_cast<Integer>(static_cast<std::uint16_t>(bytes[cell] | (bytes[cell + 1] << 8)));
      }
    }
  }
}

void Draw_Text(const std::string& text, int x, int y, int colour) {
  int pen = x;
  // Unsigned, so bytes above 127 do not turn negative in the range test.
  for (unsigned char code : text) {
    if (code >= 1 && code <= 128) {
      for (int column = 1; column <= 5; ++column) {
        for (int row = 1; row <= 5; ++row) {
          // Only a cell holding exactly 1 is drawn.
          if (FontGlyph(column, row, code) != 1) continue;
          Integer px = static_cast<Integer>(pen + column), py = static_cast<Integer>(y + row);
          Plot_Pixel(px, py, colour);  // copies: clamping never moves the pen
        }
      }
    }
    pen += 6;
  }
}

void Draw_Text_Centred(const std::string& text, int y, int colour) {
  // Ten characters start at 159 - 30 = 129.
  const int x = static_cast<int>(Round(159.0 - static_cast<double>(text.size()) * 6.0 / 2.0));
  Draw_Text(text, x, y, colour);
}
