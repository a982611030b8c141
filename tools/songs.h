// SPDX-License-Identifier: GPL-2.0-or-later
// The game's three tunes, written as short scores (chords, melody, drum and accompaniment
// figures per bar) and turned into modules with our instrument bank.
#pragma once

#include <string>

#include "mod_writer.h"

constexpr int kSongCount = 3;

// Song 1 is the title theme (MUS1.MOD), songs 2 and 3 the round music (MUS2.MOD, MUS3.MOD).
// Throws std::invalid_argument for another number or when a score does not add up (a bar
// that is not 16 rows, a note outside the three octaves): make_music reports it.
Mod_Module Make_Song(int number);

// "MUS<number>.MOD".
std::string Song_File_Name(int number);
