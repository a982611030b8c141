// SPDX-License-Identifier: GPL-2.0-or-later
// make_title OUTPUT.GIF: draws the title picture and writes it as the game's GIF89a file.
#include <iostream>
#include <vector>

#include "gif_encoder.h"
#include "title_art.h"
#include "tool_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_title OUTPUT.GIF\n";
    return 1;
  }
  const std::vector<std::uint8_t> bytes = Encode_Gif(Title_Gif(Draw_Title_Art()));
  return Write_Output("make_title", argv[1], bytes) ? 0 : 1;
}
