// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz_host.h"

#include <cstdio>
#include <cstdlib>

namespace {
// One byte per pixel, row by row. The contents outlast an input, so a target that compares the
// picture must clear it first.
std::uint8_t frame[Host_Screen_Width * Host_Screen_Height];
std::uint8_t palette[768];
Host_Mode mode = Host_Mode::Text;
}  // namespace

void Fuzz_Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Throwing unwinds the loader back to Ends_The_Program; a plain return would let it run on after a
// fatal error.
void Host_End(int status) { throw Host_End_Request{status}; }
void Host_Report_Error(std::string_view) {}
void Host_Set_Mode(Host_Mode m) { mode = m; }
Host_Mode Host_Current_Mode() { return mode; }
std::uint8_t* Host_Frame() { return frame; }
std::uint8_t* Host_Palette() { return palette; }
void Host_Text_Colour(int, int) {}
void Host_Text_Write(std::string_view) {}
// Constant, so a saved input meets the same seed on every replay.
std::uint32_t Host_Random_Seed() { return 1; }
void Host_Tournament(Host_Tournament_Event) {}

std::string Host_Path(std::string_view game_path) { return std::string(game_path); }

bool Host_Read_File(std::string_view game_path, std::size_t limit, std::string& bytes, Host_Read_Error& error) {
  const auto found = Fuzz_Files.find(std::string(game_path));
  // A file of exactly `limit` bytes is still read; one byte more is refused and leaves `bytes`
  // empty.
  if (found == Fuzz_Files.end() || found->second.size() > limit) {
    bytes.clear();
    error = found == Fuzz_Files.end() ? Host_Read_Error{Host_Read_Error::No_File, "No such file or directory"}
                                      : Host_Read_Error{Host_Read_Error::Not_Read, "too large"};
    return false;
  }
  bytes = found->second;
  return true;
}

bool Host_Write_File(std::string_view game_path, const std::string& bytes, std::string&) {
  // Replaces whatever the path held, so a later Host_Read_File gets the new bytes.
  Fuzz_Files[std::string(game_path)] = bytes;
  return true;
}
