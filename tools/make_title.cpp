// make_title OUTPUT.GIF: draws the title picture and writes it as the game's GIF89a file.
#include <fstream>
#include <iostream>
#include <vector>

#include "gif_encoder.h"
#include "title_art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_title OUTPUT.GIF\n";
    return 1;
  }
  const std::vector<std::uint8_t> bytes = Encode_Gif(Title_Gif(Draw_Title_Art()));
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "make_title: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
