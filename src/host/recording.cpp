// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/recording.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "host/file_io.h"
#include "host/headless_script.h"

// Turns a run's recording into text and back, and finds where an unfinished tournament can be
// taken up. Writing is split into a header and single lines, so a recording can grow while the
// game runs. Reading takes the whole text, checks the header, then goes through pairs of a moment
// and its command, and stops at the first damage with a reason. What the writers put out and what
// the parser accepts must change together.
const char* const Recording_Game_Version = ORDNAX_VERSION;

namespace {
constexpr const char* Magic = "# ordnax-replay ";
constexpr const char* Stamp = "#@ ";
constexpr const char* Mark = "#! ";
// Far larger than days of play (a line or two a second): anything bigger is not ours.
constexpr std::size_t File_Limit = 256u << 20;

struct Mark_Name {
  Recorded::Kind kind;
  const char* name;
};
constexpr Mark_Name Marks[] = {
    {Recorded::Begin, "begin"}, {Recorded::Won, "won"}, {Recorded::Left, "left"}, {Recorded::End, "end"}};

bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The bytes are taken as unsigned so that c >> 4 stays within 0 to 15 for values above 127; byte
// 31 gives "1f".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool From_Hex(const std::string& text, std::string& bytes) {
  if (text.empty() || text.size() % 2) return false;
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned v = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
    // Both digits must be used up: "4g" stops after the 4 and is refused.
    if (r.ec != std::errc() || r.ptr != text.data() + i + 2) return false;
    bytes += static_cast<char>(v);
  }
  return true;
}

// The moment of a "#@ TIME READS" line.
bool Parse_Stamp(const std::string& line, Recorded& out) {
  std::istringstream in(line.substr(3));
  std::string extra;
  // Anything after the two numbers refuses the line: "1.500 42" passes, "1.500 42 x" does not.
  return static_cast<bool>(in >> out.time >> out.read) && out.time >= 0 && !(in >> extra);
}

// The command a stamp is for, by the runner's own parser: the same words mean the same there.
bool Parse_Command(const std::string& line, Recorded& out) {
  std::vector<Script_Command> commands;
  std::string ignored;
  // One line must give exactly one command, and that for guest 0; kinds other than the four below
  // are refused as well.
  if (!Parse_Script(line + "\n", commands, ignored) || commands.size() != 1 || commands[0].guest != 0) return false;
  const Script_Command& c = commands[0];
  switch (c.kind) {
    case Script_Command::Key:
      out.kind = Recorded::Key;
      out.entry = c.text;
      return true;
    case Script_Command::Hold:
      out.kind = Recorded::Hold;
      out.scan = c.scan;
      out.a = c.a;
      return c.scan >= 0;
    case Script_Command::Mouse:
      out.kind = Recorded::Mouse;
      out.a = c.a;
      out.b = c.b;
      return true;
    case Script_Command::Click: out.kind = Recorded::Click; return true;
    default: return false;
  }
}
}  // namespace

// The parser finds the first four lines by position, so their order is fixed; the replay line
// after them is only a comment to it.
std::string Recording_Header(const Recording& header, const std::string& replay_hint) {
  std::string out = Magic + std::to_string(Recording_Format) + "\n# game " + Recording_Game_Version + "\n";
  out += "# seed " + std::to_string(header.seed) + "\n";
  out += "# settings " + (header.settings ? Hex(*header.settings) : std::string("none")) + "\n";
  out += "# Replay: ordnax --replay " + replay_hint + "; as a script: ordnax-headless --seed " +
         std::to_string(header.seed) + " " + replay_hint + "\n";
  return out;
}

// Gives two lines, the moment and then the command: a click at 1.5 seconds and read 42 becomes "#@
// 1.500 42" and "click".
std::string Recording_Line(const Recorded& line) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%s%.3f %llu\n", Stamp, line.time, line.read);
  std::string out = stamp;
  switch (line.kind) {
    case Recorded::Key:
      // A key no script can name (Alt+letter, a character of the code page's upper half) is
      // still the game's input: the runner passes it over as a comment.
      out += Script_Key_Name(line.entry).empty() ? std::string(Mark) + "key " + Hex(line.entry)
                                                 : "key " + Script_Key_Name(line.entry);
      break;
    case Recorded::Hold: out += "hold " + Script_Scan_Name(line.scan) + " " + std::to_string(line.a); break;
    case Recorded::Mouse: out += "mouse " + std::to_string(line.a) + " " + std::to_string(line.b); break;
    case Recorded::Click: out += "click"; break;
    default:
      for (const Mark_Name& m : Marks)
        if (m.kind == line.kind) out += std::string(Mark) + m.name;
  }
  return out + "\n";
}

bool Parse_Recording(const std::string& text, const std::string& name, Recording& out, std::string& refusal) {
  // The result is filled in as the text is read, so after a refusal it may hold a part of the
  // recording; use it only when true is returned.
  out = Recording{};
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  // What follows the last end of line was being written when the game stopped.
  if (lines.empty() || !Starts(lines[0], Magic)) {
    refusal = name + " is not a recording of the game";
    return false;
  }
  const std::string format = lines[0].substr(std::string(Magic).size());
  const std::string version = lines.size() > 1 && Starts(lines[1], "# game ") ? lines[1].substr(7) : "";
  if (format != std::to_string(Recording_Format) || version != Recording_Game_Version) {
    refusal = name + " was recorded by another version of the game (" +
              (version.empty() ? "format " + format : "Ordnax " + version) + "); this is Ordnax " +
              Recording_Game_Version;
    return false;
  }
  auto damaged = [&](std::size_t line, const std::string& what) {
    refusal = name + " is a damaged recording (line " + std::to_string(line + 1) + ": " + what + ")";
    return false;
  };
  if (lines.size() < 4 || !Starts(lines[2], "# seed ") || !Starts(lines[3], "# settings "))
    return damaged(std::min<std::size_t>(lines.size(), 2), "the header is not whole");
  const std::string seed = lines[2].substr(7);
  unsigned long value = 0;
  // The number must fill the whole rest of the line and fit 32 bits: 4294967295 is accepted,
  // 4294967296 is not.
  if (const auto r = std::from_chars(seed.data(), seed.data() + seed.size(), value);
      r.ec != std::errc() || r.ptr != seed.data() + seed.size() || value > UINT32_MAX)
    return damaged(2, "the seed");
  out.seed = static_cast<std::uint32_t>(value);
  if (const std::string hex = lines[3].substr(11); hex != "none") {
    std::string bytes;
    // Only a record of the exact size is taken; the recorder cuts or pads the settings to that
    // size before they are written.
    if (!From_Hex(hex, bytes) || bytes.size() != Recording_Settings_Size) return damaged(3, "the settings record");
    out.settings = bytes;
  }
  for (std::size_t i = 4; i < lines.size(); ++i) {
    if (!Starts(lines[i], Stamp)) {
      if (!lines[i].empty() && lines[i][0] == '#') continue;  // a comment
      return damaged(i, "a line without its moment");
    }
    Recorded line;
    if (!Parse_Stamp(lines[i], line)) return damaged(i, "the moment");
    // Equal moments are allowed, since several inputs can share one; only a step back in either
    // number is refused.
    if (!out.lines.empty() && (line.read < out.lines.back().read || line.time < out.lines.back().time))
      return damaged(i, "the moments go back");
    // Moves on to the command, which must stand directly below its moment with no comment between;
    // the loop's own step then reaches the next pair. A moment with nothing below it is dropped
    // without a refusal.
    if (++i == lines.size()) break;  // cut off after its moment
    bool known = false;
    // Tested before the other marks because it begins with the same "#! " and would otherwise
    // match none of their names.
    if (Starts(lines[i], "#! key ")) {
      line.kind = Recorded::Key;
      known = From_Hex(lines[i].substr(7), line.entry);
    } else if (Starts(lines[i], Mark)) {
      for (const Mark_Name& m : Marks)
        if (lines[i] == std::string(Mark) + m.name) {
          line.kind = m.kind;
          known = true;
        }
    } else {
      known = Parse_Command(lines[i], line);
    }
    if (!known) return damaged(i, "not a command of a recording");
    out.lines.push_back(line);
  }
  return true;
}

bool Read_Recording(const std::string& path, Recording& out, std::string& refusal) {
  std::string text;
  Host_Read_Error error;
  if (!Read_Regular_File(path, File_Limit, true, text, error)) {
    refusal = "cannot read the recording " + path + ": " + error.reason;
    return false;
  }
  return Parse_Recording(text, path, out, refusal);
}

// The result is an index into the lines, or the number of lines when the recording just stops
// during a tournament. It is empty when no tournament began or the last one was won.
std::optional<std::size_t> Resume_Point(const Recording& recording) {
  const auto& lines = recording.lines;
  std::size_t begun = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == Recorded::Begin) begun = i;
  if (begun == lines.size()) return std::nullopt;
  for (std::size_t i = begun; i < lines.size(); ++i) {
    if (lines[i].kind == Recorded::Won) return std::nullopt;
    if (lines[i].kind == Recorded::End) return i;
    if (lines[i].kind != Recorded::Left) continue;
    // Taken up before the input that left it: the last one since it began.
    for (std::size_t j = i; j-- > begun;)
      if (lines[j].kind <= Recorded::Click) return j;
    return i;
  }
  return lines.size();
}
