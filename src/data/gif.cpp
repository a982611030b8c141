#include "data/gif.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "core/ending.h"
#include "host/host.h"
#include "screen/graphics.h"

// The whole file is read first: the decoder then works on memory, and no pixel buffer is ever
// needed, since the pixels go straight onto the screen.
void Load_Gif(const std::string& name) {
  std::ifstream file(Host_Path(name), std::ios::binary);
  if (!file) Fatal_Error("File not found: " + name);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  file.close();

  const Gif_Layout layout = Read_Gif_Layout(bytes);
  // Refusals come before the mode switch, so the message lands on the text console.
  if (!layout.refusal.empty()) Fatal_Error(layout.refusal);
  Set_Graphics_Mode();
  Draw_Gif(bytes, layout);
}
