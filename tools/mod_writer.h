// SPDX-License-Identifier: GPL-2.0-or-later
// Four-channel "M.K." tracker modules: the in-memory song that tools/songs.cpp builds, its
// byte layout (written by make_music into DATA/MUSIC) and its playing time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kModChannels = 4;
constexpr int kModRows = 64;
constexpr int kModMaxSamples = 31;

// One instrument: signed 8-bit PCM. Lengths and loop points are in bytes and must be even,
// because the file counts them in 16-bit words.
struct Mod_Sample {
  std::string name;               // at most 22 characters are kept
  std::vector<std::int8_t> data;  // at most 131070 bytes
  int finetune = 0;               // -8..7, eighths of a semitone
  int volume = 64;                // 0..64
  std::size_t loop_start = 0;
  std::size_t loop_length = 0;  // 0: the sample plays once
};

// One channel of one row. sample 0 keeps the channel's instrument, period 0 starts no note.
struct Mod_Cell {
  int sample = 0;  // 0..31
  int period = 0;  // 0 or an Amiga period (113..856 for the three octaves)
  int effect = 0;  // 0..15
  int param = 0;   // 0..255
};

using Mod_Pattern = std::array<std::array<Mod_Cell, kModChannels>, kModRows>;  // [row][channel]

struct Mod_Module {
  std::string name;                   // at most 20 characters are kept
  std::vector<Mod_Sample> samples;    // sample number i + 1; at most 31
  std::vector<Mod_Pattern> patterns;  // exactly the patterns 0..highest order entry
  std::vector<int> order;             // 1..128 pattern numbers, played in turn, then again
};

// The Amiga period of a note at finetune 0: octave 1..3, semitone 0 (C) .. 11 (B);
// C-1 is 856, C-2 428, B-3 113.
int Amiga_Period(int octave, int semitone);

// The four bytes a cell takes in a pattern: sample high nibble and 12-bit period, then sample
// low nibble with the effect, then the effect parameter.
std::array<std::uint8_t, 4> Encode_Cell(const Mod_Cell& cell);

// The whole module file: 20-byte name, 31 sample headers of 30 bytes (big-endian word
// counts), song length, the byte 127, the 128-entry order table, "M.K." at offset 1080, the
// patterns, then the sample data. Throws std::invalid_argument when a field does not fit the
// format (odd lengths, a loop outside its sample, too many samples, an order entry without
// its pattern, an unreferenced pattern past the highest entry, a period or effect out of range).
std::vector<std::uint8_t> Write_Module(const Mod_Module& module);

// Seconds from the first order entry until the song starts again: each row lasts
// speed * 2.5 / tempo seconds, with speed 6 and tempo 125 at the start, changed by effect F
// (below 32 the speed, else the tempo; F00 is ignored); a D effect breaks to the next entry.
double Song_Seconds(const Mod_Module& module);
