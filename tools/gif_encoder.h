// SPDX-License-Identifier: GPL-2.0-or-later
// A GIF89a writer with its own LZW encoder, for the title picture (make_title) and for the
// files the decoder's tests and fuzz seeds are made of.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One extension block: its label (0xFE comment, 0xF9 graphic control, ...) and its data, which
// the writer cuts into sub-blocks.
struct Gif_Extension {
  int label = 0xFE;
  std::vector<std::uint8_t> data;
};

struct Gif_Image {
  int screen_width = 320, screen_height = 200;
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> pixels;   // width * height colour indices, top row first
  std::vector<std::uint8_t> palette;  // 8-bit red, green, blue per entry; 2, 4, ... 256
                                      // entries; empty for no global colour table
  int background = 0;
  int aspect = 0;
  bool interlaced = false;                // rows are stored in the four-pass order
  int min_code_size = 0;                  // 2..11; 0: the smallest that holds the palette
  bool clear_when_full = true;            // false: a full table is kept until the end
  std::vector<Gif_Extension> extensions;  // written before the image descriptor
};

// A code and the width in bits it is written with.
using Lzw_Code = std::pair<int, int>;

struct Lzw_Stats {
  int clears = 0;           // clear codes after the first
  int largest_table = 0;    // the most entries the decoder's table reaches (at most 4096)
  int codes_when_full = 0;  // codes read while that table is full
};

// The codes of the LZW stream for `pixels`, from the first clear code to the end code, with
// the widths a decoder reads them with: m + 1 bits after a clear, one more each time the
// decoder's next free code passes the mask, never more than 12.
std::vector<Lzw_Code> Lzw_Encode(const std::vector<std::uint8_t>& pixels, int min_code_size, bool clear_when_full,
                                 Lzw_Stats* stats = nullptr);
// Packs codes least significant bit first, as GIF stores them.
std::vector<std::uint8_t> Pack_Codes(const std::vector<Lzw_Code>& codes);
// Cuts data into sub-blocks of at most 255 bytes, each after its length, and ends them with a
// zero-length sub-block.
std::vector<std::uint8_t> Sub_Blocks(const std::vector<std::uint8_t>& data);
// The minimum code size Encode_Gif uses for an image.
int Gif_Min_Code_Size(const Gif_Image& image);

// The whole file: signature, screen descriptor, global colour table, extensions, image
// descriptor, image data and trailer. The pixels must be below 2 ^ the minimum code size.
std::vector<std::uint8_t> Encode_Gif(const Gif_Image& image, Lzw_Stats* stats = nullptr);
// The rows of a picture in the order an interlaced file stores them.
std::vector<std::uint8_t> Interlace_Rows(const std::vector<std::uint8_t>& pixels, int width, int height);
