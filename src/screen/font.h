// SPDX-License-Identifier: GPL-2.0-or-later
// The game's own 5 x 5 bitmap font (DATA\MISC\ORDNAX.FNT) and the text routines that use it.
// Text is plotted pixel by pixel in one colour over whatever is there; drawing the same text
// again in the background colour erases it exactly.
#pragma once

#include <string>

inline constexpr const char* Font_File = "DATA\\MISC\\ORDNAX.FNT";

// Fills FontGlyph from the font file: 51-byte records (a code 1..128, then 25 signed 16-bit
// cells column by column), a 0 code ends. A missing or empty file leaves every glyph blank;
// a record for a code above 128 is skipped whole, and a record cut short by the end of the
// file is ignored.
void Load_Font();

// Draws text with its first 6-pixel character cell at (x, y); a glyph's pixels land at
// x+1..x+5, y+1..y+5. Characters without a glyph (codes 0 and above 128) draw nothing and
// still move the pen.
void Draw_Text(const std::string& text, int x, int y, int colour);
// Centred on the 320-pixel screen: starts at x = 159 - 3 * length.
void Draw_Text_Centred(const std::string& text, int y, int colour);
