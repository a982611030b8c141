// SPDX-License-Identifier: GPL-2.0-or-later
// PNG files of pictures: the headless runner's snaps, and the tools' icons.
#pragma once

#include <cstdint>
#include <string>

// Writes 8-bit pixels, `channels` bytes each (3: red, green, blue; 4: with alpha), top row
// first, as a PNG file. `level` is zlib's compression level, or -1 for libpng's default.
bool Write_Png(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels,
               int level = -1);

// Writes the 320 x 200 frame through its 6-bit palette as an RGB PNG.
bool Write_Frame_Png(const std::string& path, const std::uint8_t* frame, const std::uint8_t* palette);
