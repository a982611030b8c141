// SPDX-License-Identifier: GPL-2.0-or-later
// make_icons TANKS.txt OUTPUT_DIR: draws the game's icon from tank look 1 of the tank art, in the
// game's default palette, and writes ordnax-N.png for the desktop's icon theme (N = 16, 32, 48,
// 64, 128, 256) and window_icon.h, the 32-pixel picture as RGBA bytes for the window.
//
// The icon is a 16 x 16 grid of cells, each drawn as N/16 x N/16 pixels, so every size shows the
// same pixel art: the tank between two hills under the night sky, its barrel raised to the right, a
// shell just fired. Only the sky's shading and the rounded corners are drawn at full resolution.
// Integer arithmetic only, so every build makes the same bytes.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_common.h"
#include "host/png_write.h"
#include "screen/graphics.h"
#include "tank_art.h"

namespace {

constexpr int kCells = 16;
constexpr int kArt = 10;                 // the tank art's pictures are 10 x 10
constexpr int kTankX = 2, kTankY = 4;    // where look 1's top left cell goes
constexpr int kPivotX = 5, kPivotY = 3;  // look 1's barrel pivot in its picture
constexpr int kBarrel = 4;               // cells of barrel beyond the pivot, at 45 degrees
constexpr int kLand = 14;                // the land's row under the tank's tracks
// The land's top row in each column: flat under the tank, hills rising at both sides.
constexpr int kLandTop[kCells] = {10, 12, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 13, 12};
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kWindowSize = 32;

// Colours of the game's default palette the picture borrows.
constexpr int kLandColour = 2;
constexpr int kBarrelColour = 28;
constexpr int kShellColour = 14;

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

Rgba Palette_Colour(int index) {
  const std::uint8_t* e = Default_Palette() + index * 3;
  return {Expand_6_Bit(e[0]), Expand_6_Bit(e[1]), Expand_6_Bit(e[2]), 255};
}

// The cell picture: a palette index per cell, -1 where the sky shows.
using Cells = std::array<std::array<int, kCells>, kCells>;

// Look 1's image block is the first of the tank file: two words of size, then 100 colours, with
// 0 around the tank.
bool Draw_Cells(const std::string& art_text, Cells& cells, std::string& error) {
  std::vector<unsigned char> tanks;
  if (!Encode_Tank_Art(art_text, tanks, error)) return false;
  for (auto& row : cells) row.fill(-1);
  for (int x = 0; x < kCells; ++x)
    for (int y = kLandTop[x]; y < kCells; ++y) cells[y][x] = kLandColour;
  for (int k = 1; k <= kBarrel; ++k) cells[kTankY + kPivotY - k][kTankX + kPivotX + k] = kBarrelColour;
  // The shell just out of the muzzle, on the barrel's line.
  cells[kTankY + kPivotY - kBarrel - 2][kTankX + kPivotX + kBarrel + 2] = kShellColour;
  // The tank goes over the barrel's foot, as the game draws it.
  for (int y = 0; y < kArt; ++y)
    for (int x = 0; x < kArt; ++x) {
      const int colour = tanks[4 + static_cast<std::size_t>(y * kArt + x)];
      if (colour != 0) cells[kTankY + y][kTankX + x] = colour;
    }
  return true;
}

// The game's night blue overhead, lighter towards the land.
Rgba Sky(int y, int size) {
  constexpr Rgba top{12, 14, 60, 255}, horizon{60, 84, 170, 255};
  const int span = kLand * size / kCells;
  const int t = 2 * y + 1, n = 2 * span;  // pixel centres, from 0 at the top to n at the land
  auto mix = [&](int a, int b) { return static_cast<std::uint8_t>(a + ((b - a) * t + n / 2) / n); };
  return {mix(top.r, horizon.r), mix(top.g, horizon.g), mix(top.b, horizon.b), 255};
}

// How much of pixel (x, y) lies inside the square with rounded corners: 0..16 of a 4 x 4 grid
// of samples, measured in eighths of a pixel.
int Coverage(int x, int y, int size) {
  const int edge = 8 * size, radius = 8 * (3 * size / kCells);
  int inside = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const int sx = 8 * x + 2 * i + 1, sy = 8 * y + 2 * j + 1;
      const int cx = sx < radius ? radius : sx > edge - radius ? edge - radius : sx;
      const int cy = sy < radius ? radius : sy > edge - radius ? edge - radius : sy;
      const long dx = sx - cx, dy = sy - cy;
      if (dx * dx + dy * dy <= static_cast<long>(radius) * radius) ++inside;
    }
  return inside;
}

std::vector<Rgba> Draw_Icon(const Cells& cells, int size) {
  std::vector<Rgba> pixels(static_cast<std::size_t>(size * size));
  const int scale = size / kCells;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int colour = cells[y / scale][x / scale];
      Rgba p = colour < 0 ? Sky(y, size) : Palette_Colour(colour);
      p.a = static_cast<std::uint8_t>((Coverage(x, y, size) * 255 + 8) / 16);
      pixels[static_cast<std::size_t>(y * size + x)] = p;
    }
  return pixels;
}

bool Write_Icon_Png(const std::string& path, const std::vector<Rgba>& pixels, int size) {
  static_assert(sizeof(Rgba) == 4);
  return Write_Png(path, size, size, 4, reinterpret_cast<const std::uint8_t*>(pixels.data()), 9);
}

std::string Window_Icon_Header(const std::vector<Rgba>& pixels, int size) {
  std::ostringstream h;
  h << "// SPDX-License-Identifier: GPL-2.0-or-later\n"
       "// The game's icon for its window: "
    << size << " x " << size
    << " pixels, 4 bytes each (red, green, blue,\n"
       "// alpha), top row first. Made by tools/make_icons from the tank art; do not edit.\n"
       "#pragma once\n\n#include <cstdint>\n\n"
       "inline constexpr int Window_Icon_Size = "
    << size << ";\ninline constexpr std::uint8_t Window_Icon_Rgba[" << size << " * " << size << " * 4] = {\n";
  char hex[8];
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const Rgba& p = pixels[i];
    if (i % 4 == 0) h << "   ";
    for (std::uint8_t v : {p.r, p.g, p.b, p.a}) {
      std::snprintf(hex, sizeof hex, " 0x%02x,", v);
      h << hex;
    }
    if (i % 4 == 3) h << "\n";
  }
  h << "};\n";
  return h.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_icons TANKS.txt OUTPUT_DIR\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "make_icons: cannot open " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Cells cells;
  std::string error;
  if (!Draw_Cells(text.str(), cells, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }

  const std::string dir = argv[2];
  for (int size : kSizes) {
    const std::string path = dir + "/ordnax-" + std::to_string(size) + ".png";
    if (!Write_Icon_Png(path, Draw_Icon(cells, size), size)) {
      std::cerr << "make_icons: cannot write " << path << "\n";
      return 1;
    }
  }
  const std::string path = dir + "/window_icon.h";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << Window_Icon_Header(Draw_Icon(cells, kWindowSize), kWindowSize);
  out.close();
  if (!out) {
    std::cerr << "make_icons: cannot write " << path << "\n";
    return 1;
  }
  return 0;
}
