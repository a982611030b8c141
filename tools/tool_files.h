// SPDX-License-Identifier: GPL-2.0-or-later
// The files of the make_* programs: an input read whole and an output written whole, each
// failure said on standard error after the program's name.
#pragma once

#include <filesystem>
#include <span>
#include <string>

// The whole file into `text`; false, with "TOOL: cannot open PATH" said, when it cannot be read.
bool Read_Input(const char* tool, const std::filesystem::path& path, std::string& text);
// The bytes as the whole file; false, with "TOOL: cannot write PATH" said, when that fails.
bool Write_Output(const char* tool, const std::filesystem::path& path, std::span<const unsigned char> bytes);
