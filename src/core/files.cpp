// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/files.h"

#include "core/ending.h"
#include "host/host.h"

std::string Read_Needed_File(const std::string& game_path) {
  std::string bytes;
  Host_Read_Error error;
  if (Host_Read_File(game_path, bytes, error)) return bytes;
  switch (error.kind) {
    case Host_Read_Error::No_Folder: Fatal_Error("Path not found: " + game_path);
    case Host_Read_Error::No_File: Fatal_Error("File not found: " + game_path);
    case Host_Read_Error::Not_Opened: Fatal_Error("File cannot be opened: " + game_path + " (" + error.reason + ")");
    case Host_Read_Error::Not_Read: break;
  }
  Fatal_Error("File cannot be read: " + game_path);
}

bool Read_Optional_File(const std::string& game_path, std::string& bytes) {
  Host_Read_Error ignored;
  return Host_Read_File(game_path, bytes, ignored);
}
