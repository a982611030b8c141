// SPDX-License-Identifier: GPL-2.0-or-later
// make_sounds OUTPUT_DIR: synthesises the game's eight sound effects and writes them as WAV
// files (BOOM.WAV ... FAILB.WAV) into OUTPUT_DIR, which is created if need be.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "sound_synth.h"
#include "tool_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sounds OUTPUT_DIR\n";
    return 1;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::cerr << "make_sounds: cannot create " << dir.string() << ": " << error.message() << "\n";
    return 1;
  }
  for (const Sound_Effect& effect : Make_Sound_Effects()) {
    if (!Write_Output("make_sounds", dir / effect.file_name, Encode_Wav(effect.samples, Sound_Rate))) return 1;
  }
  return 0;
}
