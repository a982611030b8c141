// SPDX-License-Identifier: GPL-2.0-or-later
// The numeric conventions every part of the game shares: rounding, random numbers, the
// saturating store into a 16-bit integer, the angle unit, and the one way numbers are turned
// into text.
#pragma once

#include <cstdint>
#include <string>

// To the nearest integer, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double Round(double v);
// Largest integer not above v (Floor(-0.5) = -1).
double Floor(double v);

// Stores a value into a 16-bit integer: rounded, then held at -32768..32767 instead of wrapping.
std::int16_t To_Integer(double v);
// Stores a value into a 32-bit long: rounded, then held at the long's range.
std::int32_t To_Long(double v);

// Degrees times this are radians: pi / 180 with pi taken as 3.141592654, the value every
// barrel and hole was drawn with (a truer pi would move some of their pixels).
inline constexpr double Degrees_To_Radians = 0.017453292522222223;

// Uniform single in [0, 1).
float Rnd();
// A random integer first..first+count-1, drawn as Floor(Rnd * count) + first.
int Random_Int(int first, int count);
// Restarts the generator from a seed.
void Randomize(std::uint32_t seed);
// Re-seeds from the clock, as every round start does (the headless host fixes the seed).
void Randomize_From_Clock();

// Numbers as the game shows them: a leading blank for zero or more, a minus sign otherwise,
// no 0 before the point of a value between -1 and 1, and the shortest decimal form with at
// most 7 (single) or 16 (double) significant digits. Examples: 6 -> " 6", -0.2 -> "-.2".
std::string Number_Text(long long v);
std::string Single_Text(float v);
std::string Double_Text(double v);
// The same without the leading blank of a value of zero or more.
std::string Trimmed(const std::string& number_text);
