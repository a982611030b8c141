// SPDX-License-Identifier: GPL-2.0-or-later
// Which file a guest's request names (docs/remote.md, "HTTP"). No path a guest sends reaches
// the file system as it was sent: each is matched against a few patterns, and only the name
// they let through is looked up, in a fixed folder. Pure code.
#pragma once

#include <string>
#include <string_view>

struct Remote_Route {
  enum Kind { Not_Found, Page_File, Sound, Music, Play } kind = Not_Found;
  // Page_File: the file's name in the page's folder ("index.html"); Sound and Music: NAME of
  // DATA/SOUNDS/NAME.WAV or DATA/MUSIC/NAME.MOD.
  std::string name;
};

// The route of a request target ("/", "/app.js?v=2", "/sound/BOOM.WAV"); a query after '?' is
// no part of the path.
Remote_Route Route_Request(std::string_view target);

// The Content-Type of a file by its name's ending.
const char* Content_Type(std::string_view name);
