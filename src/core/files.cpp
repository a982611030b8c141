// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/files.h"

#include "core/ending.h"
#include "host/host.h"

// Both readers make one Host_Read_File call and differ in what failure costs: the first words it
// for Fatal_Error, the second returns false.
std::string Read_Needed_File(const std::string& game_path, std::size_t limit) {
  std::string bytes;
  Host_Read_Error error;
  if (Host_Read_File(game_path, limit, bytes, error)) return bytes;
  switch (error.kind) {
    case Host_Read_Error::No_Folder: Fatal_Error("Path not found: " + game_path);
    case Host_Read_Error::No_File: Fatal_Error("File not found: " + game_path);
    case Host_Read_Error::Not_Opened: Fatal_Error("File cannot be opened: " + game_path + " (" + error.reason + ")");
    // Goes on to the general message below; the other cases cannot fall through, as Fatal_Error
    // never returns.
    case Host_Read_Error::Not_Read: break;
  }
  Fatal_Error("File cannot be read: " + game_path);
}

bool Read_Optional_File(const std::string& game_path, std::size_t limit, std::string& bytes, std::string* unreadable) {
  Host_Read_Error error;
  if (Host_Read_File(game_path, limit, bytes, error)) return true;
  // Set only on failure: after a successful read the caller's string is untouched.
  if (unreadable) {
    const bool missing = error.kind == Host_Read_Error::No_File || error.kind == Host_Read_Error::No_Folder;
    *unreadable = missing ? std::string() : error.reason;
  }
  return false;
}
