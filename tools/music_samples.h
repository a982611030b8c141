// SPDX-License-Identifier: GPL-2.0-or-later
// The instruments of our music, synthesised from a few sine sums, a sweep and a fixed-seed
// noise generator, so make_music makes the same bytes on every run.
#pragma once

#include <vector>

#include "mod_writer.h"

// Sample numbers in every module of ours (the bank's order).
enum Instrument : int {
  kBass = 1,   // plucked saw bass, one 64-sample cycle looped: C-1 sounds 65 Hz
  kLead = 2,   // two slightly detuned soft saws, looped: C-2 sounds 261 Hz
  kPad = 3,    // three detuned soft saws with a slow swell, looped
  kChip = 4,   // a 25% pulse, one 32-sample cycle, for arpeggios
  kPluck = 5,  // a short mallet tone that dies away (no loop)
  kKick = 6,   // drums are made for playing at C-3 (16726 Hz)
  kSnare = 7,
  kHat = 8,
  kOpenHat = 9,
};
constexpr int kInstrumentCount = 9;

// The whole bank, sample kBass first. Tonal samples are tuned so that a period-428 note
// (8363 Hz playback) sounds C; every loop starts at an upward zero crossing and holds a whole
// number of cycles of every oscillator in it, so sustained notes hold without a click.
std::vector<Mod_Sample> Make_Instrument_Bank();
