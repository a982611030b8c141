// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/png_write.h"

#include "host/host_common.h"

#include <png.h>

#include <cstdio>
#include <vector>

// Encodes 8-bit pixels as a PNG file through libpng, row by row from the top. The frame writer
// first expands an indexed picture to RGB and passes it to the general writer. Pixel rows must
// follow each other without padding.
bool Write_Png(const std::string& path, int width, int height, int channels, const std::uint8_t* pixels, int level) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so a failure in a later png_ call also
  // lands in this cleanup.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  if (level >= 0) png_set_compression_level(png, level);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<std::size_t>(y) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may be written only at the close, so its result counts too.
  return std::fclose(f) == 0;
}

bool Write_Frame_Png(const std::string& path, const std::uint8_t* frame, const std::uint8_t* palette) {
  std::vector<std::uint8_t> rgb(320 * 200 * 3);
  for (int i = 0; i < 320 * 200; ++i) {
    // A palette entry is three bytes: index 5 starts at byte 15.
    const std::uint8_t* e = palette + frame[i] * 3;
    for (int c = 0; c < 3; ++c) rgb[static_cast<std::size_t>(i * 3 + c)] = Expand_6_Bit(e[c]);
  }
  return Write_Png(path, 320, 200, 3, rgb.data());
}
