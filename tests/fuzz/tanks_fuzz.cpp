// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes as the tank image file. It loads exactly when it is long enough
// and every block is 10 x 10, and otherwise ends the game; a tank drawn from what it loaded
// changes no pixel outside its 10 x 10 square, at the edges of the screen too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "battlefield/tanks.h"
#include "fuzz_host.h"

namespace {
constexpr std::size_t Tank_File_Bytes = 4 * 2 * 52 * 2;

int Word(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string given(reinterpret_cast<const char*>(data), size);
  Fuzz_Files.clear();
  Fuzz_Files[Tank_File] = given;
  bool sound = given.size() >= Tank_File_Bytes;
  for (std::size_t block = 0; sound && block < 8; ++block)
    sound = Word(given, block * 104) == 80 && Word(given, block * 104 + 2) == 10;
  const bool ended = Ends_The_Program(Load_Graphics);
  Fuzz_Check(ended != sound, "loaded exactly when long enough and every block 10 x 10");
  if (ended) return 0;

  const int places[][2] = {{100, 100}, {-5, -5}, {315, 195}, {0, 190}, {311, 0}};
  static std::uint8_t before[64000], expected[64000];
  for (int i = 0; i < 64000; ++i) before[i] = static_cast<std::uint8_t>(i * 7);
  std::uint8_t* frame = Host_Frame();
  for (int look = 1; look <= 4; ++look) {
    for (const auto& place : places) {
      std::memcpy(frame, before, sizeof before);
      TankModel(1) = static_cast<Integer>(look);
      TankX(1) = static_cast<Integer>(place[0]);
      TankY(1) = static_cast<Integer>(place[1]);
      Draw_Tank(1);
      // What the frame may hold: the old one, with the tank's square as drawn.
      std::memcpy(expected, before, sizeof before);
      for (int y = place[1]; y < place[1] + 10; ++y)
        for (int x = place[0]; x < place[0] + 10; ++x)
          if (x >= 0 && x < 320 && y >= 0 && y < 200) expected[y * 320 + x] = frame[y * 320 + x];
      Fuzz_Check(std::memcmp(frame, expected, sizeof expected) == 0, "no pixel outside the tank changed");
    }
  }
  return 0;
}
