// SPDX-License-Identifier: GPL-2.0-or-later
// Synthesis of the game's sound effects and the WAV writer, shared by make_sounds and its tests.
// Everything is plain arithmetic on doubles and a fixed-seed generator, with no library maths,
// so that every run on every machine makes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Samples per second of every effect.
inline constexpr std::uint32_t Sound_Rate = 22050;

// The largest sample magnitude of a finished effect: about -1 dBFS.
inline constexpr std::int16_t Sound_Peak = 29204;

// A 32-bit xorshift (shifts 13, 17, 5): the only source of noise.
class Xorshift32 {
 public:
  explicit Xorshift32(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}
  std::uint32_t Next();
  double Noise();  // uniform in [-1, 1)
  double Unit();   // uniform in [0, 1)

 private:
  std::uint32_t state_;
};

// sin(2 pi * cycles) and e^x, by polynomial: the library's versions may pick a different
// code path on another processor and so change a bit of the output.
double Sine_Cycles(double cycles);
double Exp(double x);

// Turns a synthesised signal into finished samples: scales it so that its peak is Sound_Peak,
// shapes a smooth fade-in over the first fade_in samples (the first sample is 0) and a fade-out
// over the last fade_out samples (the last sample is 0), and rounds to 16 bits.
std::vector<std::int16_t> Finish_Sound(std::vector<double> signal, std::size_t fade_in, std::size_t fade_out);

// A RIFF WAVE file of mono 16-bit PCM: the 44-byte header, then the samples, little-endian.
std::vector<unsigned char> Encode_Wav(std::span<const std::int16_t> samples, std::uint32_t rate);

struct Sound_Effect {
  std::string file_name;  // e.g. "BOOM.WAV"
  std::vector<std::int16_t> samples;
};

// The game's eight effects in slot order: BOOM, BOOM2, BOOM3, BOOM4 (the big one), ASHIELD,
// TELEPORT, TICK, FAILB.
std::vector<Sound_Effect> Make_Sound_Effects();
