// Small pieces both hosts share.
#pragma once

#include <cstdint>

// A 6-bit palette component as 8 bits: the top bits repeated into the low ones, so 63 -> 255.
inline std::uint8_t Expand_6_Bit(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }
