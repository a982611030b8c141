// SPDX-License-Identifier: GPL-2.0-or-later
// The title picture (DATA/PICTURES/TITLE.GIF): drawn here pixel by pixel, shared by make_title
// and the tests that check the decoder gives back exactly these pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "gif_encoder.h"

inline constexpr int Title_Width = 320;
inline constexpr int Title_Height = 200;

struct Title_Art {
  std::vector<std::uint8_t> pixels;   // 320 * 200 colour indices, top row first
  std::vector<std::uint8_t> palette;  // 256 entries of 8-bit red, green, blue (multiples of 4,
                                      // so the game's 6-bit palette loses nothing)
};

// ORDNAX in bevelled gold letters over a dusk sky, distant ranges, a hilly field with three
// tanks, a shell's trail from the left tank and its explosion on the far slope. Only integer
// and IEEE arithmetic and square roots, so every build draws the same pixels.
Title_Art Draw_Title_Art();

// The picture as the GIF file the game reads: a global colour table of 256 entries, aspect
// byte 0, a comment and a graphic control extension before the one image, not interlaced.
Gif_Image Title_Gif(const Title_Art& art);
