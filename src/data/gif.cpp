// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/gif.h"

#include <cstdint>
#include <span>
#include <string>

#include "core/ending.h"
#include "core/files.h"
#include "screen/graphics.h"

// The whole file is read first: the decoder then works on memory, and no pixel buffer is ever
// needed, since the pixels go straight onto the screen.
void Load_Gif(const std::string& name) {
  const std::string file = Read_Needed_File(name, 4 * 1024 * 1024);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());

  const Gif_Layout layout = Read_Gif_Layout(bytes);
  // Refusals come before the mode switch, so the message lands on the text console.
  if (!layout.refusal.empty()) Fatal_Error(layout.refusal);
  Set_Graphics_Mode();
  Draw_Gif(bytes, layout);
}
