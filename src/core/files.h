// SPDX-License-Identifier: GPL-2.0-or-later
// The game's file reads, each named for what a file that cannot be read costs. Loaders read
// through these alone, so a failed read is worded in one place.
#pragma once

#include <string>

// A file the game cannot run without (the tank images, the title picture, the text lists): its
// bytes, or the end of the program with a message naming the file and the failure, as in
// "File not found: DATA\MISC\GRA.DAT".
std::string Read_Needed_File(const std::string& game_path);

// A file whose absence keeps what the game already holds (the settings' built-in defaults,
// the blank font): true with its bytes, false, quietly, when it cannot be read for any reason.
bool Read_Optional_File(const std::string& game_path, std::string& bytes);
