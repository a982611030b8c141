// Small pieces both hosts share.
#pragma once

#include <cstdint>
#include <string>

// A 6-bit palette component as 8 bits: the top bits repeated into the low ones, so 63 -> 255.
inline std::uint8_t Expand_6_Bit(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Writes bytes to a file by writing a new file beside it and renaming it over the old one, so
// the old file stays whole when the write fails. False with the reason in `error`.
bool Write_File_Replacing(const std::string& path, const std::string& bytes, std::string& error);
