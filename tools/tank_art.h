// SPDX-License-Identifier: GPL-2.0-or-later
// Text-art to binary tank images (DATA/MISC/GRA.DAT), shared by make_tanks and its tests.
#pragma once

#include <string>
#include <vector>

// Parses the tank art in `text` and appends the tank file to `out`: for looks 1..4 the image
// block, then the mask block, each 52 little-endian 16-bit words (80, 10, then the 100 pixels
// of the 10 x 10 picture row by row, two to a word, low byte first). The image holds the
// colours of the tank's pixels and 0 around them; the mask is 0 on the tank and 255 around it,
// so the game's And-then-Xor drawing leaves the background showing through.
// On failure returns false, leaves `out` empty and puts a message of the form "line N: ..."
// in `error`.
bool Encode_Tank_Art(const std::string& text, std::vector<unsigned char>& out, std::string& error);
