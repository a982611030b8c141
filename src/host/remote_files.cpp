// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/remote_files.h"

#include <algorithm>

namespace {
bool Lower_Or_Digit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
// Unlike its lower-case fellow, this one takes '_' too, since Data_Name tests whole names with it
// alone.
bool Upper_Or_Digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// A file of the page: [a-z0-9][a-z0-9_.-]*, so never a folder, a hidden file or "..".
bool Page_Name(std::string_view name) {
  // The empty test must come first, as name[0] needs a character. "a..b" passes, but with no slash
  // it stays a single file name.
  return !name.empty() && Lower_Or_Digit(name[0]) && std::all_of(name.begin(), name.end(), [](char c) {
    return Lower_Or_Digit(c) || c == '_' || c == '.' || c == '-';
  });
}

// PREFIX NAME SUFFIX with NAME of [A-Z0-9_]+: the NAME, or "".
std::string_view Data_Name(std::string_view path, std::string_view prefix, std::string_view suffix) {
  // With `<=` a bare "/sound/.WAV" (11 = 7 + 4) is refused, and the subtraction below cannot wrap.
  if (path.size() <= prefix.size() + suffix.size() || !path.starts_with(prefix) || !path.ends_with(suffix)) return {};
  // "/sound/BOOM.WAV" has 15 characters: 15 - 7 - 4 leaves the 4 of "BOOM". The view still points
  // into the caller's path.
  const std::string_view name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  return std::all_of(name.begin(), name.end(), Upper_Or_Digit) ? name : std::string_view{};
}
}  // namespace

Remote_Route Route_Request(std::string_view target) {
  // Without a '?' find gives npos, and substr then takes the whole target.
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == "/") return {Remote_Route::Page_File, "index.html"};
  if (path == "/play") return {Remote_Route::Play, ""};
  // The name is copied into the route, which may outlive the request its view points into.
  if (const auto name = Data_Name(path, "/sound/", ".WAV"); !name.empty())
    return {Remote_Route::Sound, std::string(name)};
  // The endings are case-sensitive: "/music/X.WAV" fails here, and then as a page name for its
  // second slash.
  if (const auto name = Data_Name(path, "/music/", ".wav"); !name.empty())
    return {Remote_Route::Music, std::string(name)};
  if (path.starts_with('/') && Page_Name(path.substr(1))) return {Remote_Route::Page_File, std::string(path.substr(1))};
  return {};
}

// Answer sends "nosniff" with this type, so a browser will not run a script served under the
// fallback: a new kind of script needs a row here.
const char* Content_Type(std::string_view name) {
  static constexpr struct {
    std::string_view ending;
    const char* type;
  } types[] = {{".html", "text/html; charset=utf-8"},
               {".js", "text/javascript; charset=utf-8"},
               {".mjs", "text/javascript; charset=utf-8"},
               {".css", "text/css; charset=utf-8"},
               {".json", "application/json"},
               {".txt", "text/plain; charset=utf-8"},
               {".png", "image/png"},
               {".svg", "image/svg+xml"},
               {".ico", "image/x-icon"},
               {".woff2", "font/woff2"},
               {".wav", "audio/wav"},
               {".WAV", "audio/wav"}};
  for (const auto& t : types)
    if (name.ends_with(t.ending)) return t.type;
  return "application/octet-stream";
}
