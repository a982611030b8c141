// SPDX-License-Identifier: GPL-2.0-or-later
#include "sndsrv/command_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

// Turns the bytes of a command file into lines, and a line into an integer or a path that stays
// inside the data tree. Read_Command_File passes what it read to Split_Command_Lines, while
// Parse_Integer_Line and Data_File_Path take one line each. A name is checked twice: first as
// plain text in Local_Data_Path, then on disk with its links resolved. Nothing is kept between
// calls, and a refusal is an empty optional that carries no reason.
std::vector<std::string> Split_Command_Lines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<std::vector<std::string>> Read_Command_File(const char* path) {
  constexpr std::size_t Limit = 64 * 1024;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return std::nullopt;
  std::string bytes(Limit, '\0');
  const std::size_t got = std::fread(bytes.data(), 1, Limit, f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  bytes.resize(got);
  return Split_Command_Lines(bytes);
}

namespace {
bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Is_Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Is_Blank(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

std::optional<int> Parse_Integer_Line(std::string_view line) {
  std::string_view s = Trim(line);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Five digits at most keep the value far inside an int. Leading zeros count too, so 000050 is
  // refused.
  if (s.empty() || s.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::optional<std::string> Local_Data_Path(std::string_view game_name) {
  const std::string_view name = Trim(game_name);
  if (name.empty()) return std::nullopt;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32 || c == 127 || c == ':') return std::nullopt;  // ':' is a drive
  }
  if (name.front() == '\\' || name.front() == '/') return std::nullopt;

  std::string path;
  std::size_t parts = 0;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    // Doubled or trailing separators and "." drop out here without counting as parts:
    // DATA\.\\BOOM.WAV becomes DATA/BOOM.WAV.
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    if (parts == 0 && part != "DATA") return std::nullopt;
    if (parts > 0) path += '/';
    path += part;
    ++parts;
  }
  if (parts < 2) return std::nullopt;  // DATA itself is no sound
  return path;
}

namespace {
std::optional<std::string> Real_Path(const std::string& path) {
  char real[PATH_MAX];
  if (!realpath(path.c_str(), real)) return std::nullopt;
  return std::string(real);
}
}  // namespace

std::optional<std::string> Data_File_Path(std::string_view game_name, const std::string& data) {
  const auto local = Local_Data_Path(game_name);
  if (!local) return std::nullopt;
  // Local_Data_Path demands at least two parts, so a slash follows DATA and the rfind below has
  // one to find.
  const std::string file = data + local->substr(4);  // the name below its leading DATA
  const auto root = Real_Path(data);
  if (!root) return std::nullopt;
  auto real = Real_Path(file);
  if (!real) {
    // Nothing there at all (not even a dangling link): the folder must be inside.
    struct stat st;
    // errno still comes from realpath here, so it is tested before lstat can overwrite it. If
    // lstat does find an entry, it is a link to nothing and the name is refused.
    if (errno != ENOENT || lstat(file.c_str(), &st) == 0) return std::nullopt;
    const std::size_t slash = file.rfind('/');
    const auto folder = Real_Path(file.substr(0, slash));
    if (!folder) return std::nullopt;
    real = *folder + file.substr(slash);
  }
  // The slash required right after the root tells /g/DATA/A.WAV from /g/DATA2/A.WAV, which shares
  // the prefix /g/DATA.
  if (real->size() <= root->size() || real->compare(0, root->size(), *root) != 0 || (*real)[root->size()] != '/')
    return std::nullopt;
  return data + real->substr(root->size());
}
