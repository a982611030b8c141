// SPDX-License-Identifier: GPL-2.0-or-later
// The game's file reads, each named for what a file that cannot be read costs. Loaders read
// through these alone, so a failed read is worded in one place. Each loader gives the most
// bytes its file may hold, far above what the shipped one holds: whatever is in a file's place,
// the game reads no more than that.
#pragma once

#include <cstddef>
#include <string>

// A file the game cannot run without (the tank images, the title picture, the text lists): its
// bytes, or the end of the program with a message naming the file and the failure, as in
// "File not found: DATA\MISC\GRA.DAT".
std::string Read_Needed_File(const std::string& game_path, std::size_t limit);

// A file whose absence keeps what the game already holds (the settings' built-in defaults,
// the blank font): true with its bytes, false, quietly, when it cannot be read for any reason.
// When `unreadable` is given it is then set to why a file that is there cannot be read (a
// folder, a FIFO or a link in its place, or too large), and left empty for a missing one.
bool Read_Optional_File(const std::string& game_path, std::size_t limit, std::string& bytes,
                        std::string* unreadable = nullptr);
