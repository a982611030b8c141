// SPDX-License-Identifier: GPL-2.0-or-later
// make_console_font INPUT.txt OUTPUT.cpp: turns the console font's text art into the C++ source
// of its glyph table.
#include "art_lines.h"
#include "console_font_art.h"

int main(int argc, char** argv) {
  return Art_Tool_Main(argc, argv, "make_console_font", "OUTPUT.cpp", Encode_Console_Font_Art);
}
