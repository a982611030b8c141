// SPDX-License-Identifier: GPL-2.0-or-later
// make_music OUTPUT_DIR: writes the game's three tracker modules, MUS1.MOD (the title theme)
// and MUS2.MOD, MUS3.MOD (round music), into OUTPUT_DIR (DATA/MUSIC in the repository).
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "songs.h"
#include "tool_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_music OUTPUT_DIR\n";
    return 1;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  for (int number = 1; number <= kSongCount; ++number) {
    std::vector<std::uint8_t> bytes;
    try {
      bytes = Write_Module(Make_Song(number));
    } catch (const std::exception& e) {
      std::cerr << "make_music: song " << number << ": " << e.what() << "\n";
      return 1;
    }
    if (!Write_Output("make_music", dir / Song_File_Name(number), bytes)) return 1;
  }
  return 0;
}
