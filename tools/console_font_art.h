// SPDX-License-Identifier: GPL-2.0-or-later
// The console font's text art to the C++ source of its glyph table (src/host/console_font.cpp),
// shared by make_console_font and its tests.
#pragma once

#include <string>
#include <vector>

// Parses the 8 x 16 glyph art in `text` (codes 0..255) and puts into `out` the source that
// defines Console_Glyph: the drawn glyphs in ascending code, 16 rows each as hex bytes, bit 7 the
// leftmost pixel; every other code blank. On failure returns false, leaves `out` empty and puts a
// message of the form "line N: ..." in `error`.
bool Encode_Console_Font_Art(const std::string& text, std::vector<unsigned char>& out, std::string& error);
