// SPDX-License-Identifier: GPL-2.0-or-later
#include "sndsrv/log.h"

#include <cstdio>
#include <set>

// Writes messages to standard error, flushed at once; Log_Once remembers its keys until the
// process ends, so repeats stay quiet.
void Log_Line(const std::string& text) {
  std::fprintf(stderr, "sndsrv: %s\n", text.c_str());
  std::fflush(stderr);
}

bool Log_Once(const std::string& key, const std::string& text) {
  static std::set<std::string> told;
  if (!told.insert(key).second) return false;
  Log_Line(text);
  return true;
}
