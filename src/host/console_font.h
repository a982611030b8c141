// SPDX-License-Identifier: GPL-2.0-or-later
// The console's own 8 x 16 face, the one the window draws the text console with.
#pragma once

#include <cstdint>

// 8 x 16 glyph of a console character code 0..255: 16 rows, top first; bit 7 of a row is the leftmost pixel.
// Codes without a drawn glyph are blank.
const std::uint8_t* Console_Glyph(unsigned char code);
