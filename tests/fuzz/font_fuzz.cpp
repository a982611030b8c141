// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes as the font file. Each character then draws exactly the pixels
// its last whole record in the file sets (cells of 1, in its 5 x 5 square), and nothing else;
// the records are read here on their own, as the file's format has them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/state.h"
#include "fuzz_host.h"
#include "screen/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string given(reinterpret_cast<const char*>(data), size);
  Fuzz_Files.clear();
  Fuzz_Files[Font_File] = given;
  FontGlyph.Fill(0);
  Load_Font();

  // The glyphs read straight from the records: a code 1..128, then 25 words column by column.
  static bool set[129][5][5];
  std::memset(set, 0, sizeof set);
  for (std::size_t at = 0; at + 51 <= size && data[at] != 0; at += 51) {
    const int code = data[at];
    if (code > 128) continue;
    for (int cell = 0; cell < 25; ++cell)
      set[code][cell / 5][cell % 5] = (data[at + 1 + 2 * cell] | data[at + 2 + 2 * cell] << 8) == 1;
  }

  // Every character once, each in a cell of its own and in a colour of its own.
  static std::uint8_t expected[64000];
  std::memset(expected, 0, sizeof expected);
  std::uint8_t* frame = Host_Frame();
  std::memset(frame, 0, 64000);
  for (int code = 1; code <= 128; ++code) {
    const int x = 10 + 6 * (code % 32), y = 20 + 6 * (code / 32);
    Draw_Text(std::string(1, static_cast<char>(code)), x, y, code);
    for (int column = 0; column < 5; ++column)
      for (int row = 0; row < 5; ++row)
        if (set[code][column][row]) expected[(y + 1 + row) * 320 + x + 1 + column] = static_cast<std::uint8_t>(code);
  }
  Fuzz_Check(std::memcmp(frame, expected, sizeof expected) == 0, "each character draws exactly its glyph's pixels");
  return 0;
}
