// SPDX-License-Identifier: GPL-2.0-or-later
// Text-art to binary font encoder, shared by make_font and its tests.
#pragma once

#include <string>
#include <vector>

// Parses the font art in `text` and appends the binary font to `out`: one
// 51-byte record per defined code in ascending order, then a 0 byte.
// On failure returns false, leaves `out` empty and puts a message of the
// form "line N: ..." in `error`.
bool Encode_Font_Art(const std::string& text, std::vector<unsigned char>& out, std::string& error);
