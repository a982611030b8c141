// SPDX-License-Identifier: GPL-2.0-or-later
// Host calls that do the same on every backend.

#include "host/host_common.h"

#include <algorithm>
#include <iostream>

#include "host/host.h"
#include "host/places.h"

void Host_End(int status) { throw Host_End_Request{status}; }

void Host_Report_Error(std::string_view message) { std::cerr << message << std::endl; }

std::string Host_Path(std::string_view game_path) {
  std::string p(game_path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return Place_Of(p);
}

bool Host_Read_File(std::string_view game_path, std::size_t limit, std::string& bytes, Host_Read_Error& error) {
  const std::string path = Host_Path(game_path);
  // The settings folder holds the files the game itself writes: a link planted there could
  // make a save copy whatever it points at into the game's own file.
  bool ok = Read_Regular_File(path, limit, !Is_Settings_File(game_path), bytes, error);
  if (Host_Settings_Read && Is_Settings_File(game_path)) ok = Host_Settings_Read(ok, bytes, error);
  if (Host_Read_Observer) Host_Read_Observer(path, ok ? nullptr : &error);
  return ok;
}
