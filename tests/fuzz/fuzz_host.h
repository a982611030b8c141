// SPDX-License-Identifier: GPL-2.0-or-later
// A stand-in host for the fuzz targets of the game's loaders: files live in memory, the screen
// is a plain buffer, and the end of the program is the exception the real hosts throw too.
#pragma once

#include <map>
#include <string>

#include "host/host.h"

// The files the loaders read and the saves write, by the game's own path.
inline std::map<std::string, std::string> Fuzz_Files;

// Runs `load` and tells whether it ended the program (a fatal error) instead of returning.
template <class Load>
bool Ends_The_Program(Load&& load) {
  try {
    load();
  } catch (const Host_End_Request&) {
    return true;
  }
  return false;
}

// A check of the target's own: on failure, says what and aborts, so libFuzzer keeps the input.
void Fuzz_Check(bool ok, const char* what);
