// SPDX-License-Identifier: GPL-2.0-or-later
// Small pieces both hosts share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/file_io.h"
#include "host/host.h"

// A 6-bit palette component as 8 bits: the top bits repeated into the low ones, so 63 -> 255.
inline std::uint8_t Expand_6_Bit(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Told of every Host_Read_File once it is done: the machine's path, and why the read failed
// (null when the whole file was read). The headless host traces reads through it; none is set
// in play.
inline void (*Host_Read_Observer)(const std::string& path, const Host_Read_Error* failure) = nullptr;

// Told of every read of a settings file once it is done, and may change its outcome: the SDL
// host's recorder keeps the settings the game starts from, and a replay's game reads those of
// its recording instead of the player's. None is set otherwise.
inline bool (*Host_Settings_Read)(bool& ok, std::string& bytes, Host_Read_Error& error) = nullptr;
