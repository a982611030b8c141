// Host calls that do the same on every backend.

#include <algorithm>
#include <iostream>

#include "host/host.h"

void Host_End(int status) { throw Host_End_Request{status}; }

void Host_Report_Error(std::string_view message) { std::cerr << message << std::endl; }

std::string Host_Path(std::string_view game_path) {
  std::string p(game_path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}
