// Small pieces both hosts share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "host/host.h"

// A 6-bit palette component as 8 bits: the top bits repeated into the low ones, so 63 -> 255.
inline std::uint8_t Expand_6_Bit(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// A mouse coordinate held inside the game's confinement low..high, which is itself held to the
// screen's 0..screen_max. A confinement given upside down (high below low) holds the mouse at
// low, so the result is always on the screen. Both hosts use it for x (0..639) and y (0..199).
inline int Clamp_Mouse(long long v, int low, int high, int screen_max) {
  const int lo = std::clamp(low, 0, screen_max);
  const int hi = std::clamp(high, lo, screen_max);
  return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

// Writes bytes to a file by writing a new file of a unique name beside it, flushed to the disk,
// and renaming it over the old one, so the old file stays whole when the write fails and two
// writers at once never meet. False with the reason in `error` (the new file is removed).
bool Write_File_Replacing(const std::string& path, const std::string& bytes, std::string& error);

// Told of every Host_Read_File once it is done: the machine's path, and why the read failed
// (null when the whole file was read). The headless host traces reads through it; none is set
// in play.
inline void (*Host_Read_Observer)(const std::string& path, const Host_Read_Error* failure) = nullptr;
