// SPDX-License-Identifier: GPL-2.0-or-later
#include "tool_files.h"

#include <fstream>
#include <iostream>
#include <sstream>

// Moves whole files between disk and memory in binary mode, so no byte is translated; failures are
// reported through the return value.
bool Read_Input(const char* tool, const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << tool << ": cannot open " << path.string() << "\n";
    return false;
  }
  std::ostringstream s;
  // An empty file only sets failbit on s, so text becomes empty and the result is still true.
  s << in.rdbuf();
  text = s.str();
  return true;
}

bool Write_Output(const char* tool, const std::filesystem::path& path, std::span<const unsigned char> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the one test below catches failed opens, writes and late flush
  // errors.
  out.close();
  if (!out) {
    std::cerr << tool << ": cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}
