// SPDX-License-Identifier: GPL-2.0-or-later
// make_tanks INPUT.txt OUTPUT.DAT: turns the tank text art into the game's tank image file.
#include "art_lines.h"
#include "tank_art.h"

int main(int argc, char** argv) { return Art_Tool_Main(argc, argv, "make_tanks", "OUTPUT.DAT", Encode_Tank_Art); }
