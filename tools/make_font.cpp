// SPDX-License-Identifier: GPL-2.0-or-later
// make_font INPUT.txt OUTPUT.FNT: turns the font text art into the game's binary font file.
#include "art_lines.h"
#include "font_art.h"

int main(int argc, char** argv) { return Art_Tool_Main(argc, argv, "make_font", "OUTPUT.FNT", Encode_Font_Art); }
