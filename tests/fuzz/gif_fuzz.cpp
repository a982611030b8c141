// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes through the GIF header reader and, when it accepts them, the
// decoder. Built by run_fuzz.sh with the decoder's source alone and the two host calls it
// makes, stood in for here.
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/gif.h"
#include "host/host.h"

namespace {
std::uint8_t frame[Host_Screen_Width * Host_Screen_Height];
std::uint8_t palette[768];
}  // namespace

std::uint8_t* Host_Frame() { return frame; }
std::uint8_t* Host_Palette() { return palette; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const Gif_Layout layout = Read_Gif_Layout(bytes);
  if (layout.refusal.empty()) Draw_Gif(bytes, layout);
  return 0;
}
