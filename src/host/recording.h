// SPDX-License-Identifier: GPL-2.0-or-later
// A recording of a game played in the window (ordnax --record, and the last tournament kept in
// the user's state folder): what the game took from the player, each with the moment it took
// it, after a header that says what the game started from.
//
//   # ordnax-replay 1                 the format
//   # game 1.1                        the game's version: another one's recording is refused
//   # seed 4711                       the base of the round seeds (Script_Seed)
//   # settings 0000803f0500...       the 36-byte settings record read at start, in hex, or none
//   # Replay: ...                     a line for the person who opens it
//   #@ 12.345 678                     the next line's moment: seconds of the game's clock since
//   key Enter                         start, and how many input reads the game had made by then
//   #! begin                          the marks: a tournament begins, is won, is left; the end
//
// Every line the runner reads is a command of its script language or a comment, so the headless
// runner plays a recording as a script (with the header's seed): only the timing is lost, each
// command taking the next input wait as a script's does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int Recording_Format = 1;
// The game's version as a recording names it.
extern const char* const Recording_Game_Version;
// The settings record's size, as the settings file begins with it.
inline constexpr std::size_t Recording_Settings_Size = 36;

struct Recorded {
  enum Kind { Key, Hold, Mouse, Click, Begin, Won, Left, End } kind = Key;
  double time = 0;              // seconds of the game's clock since start
  unsigned long long read = 0;  // the input reads the game had made, this one included
  std::string entry;            // Key: the typed entry
  int scan = -1;                // Hold: the key's make code
  long long a = 0, b = 0;       // Hold: polls; Mouse: x, y
};

struct Recording {
  std::uint32_t seed = 0;
  std::optional<std::string> settings;  // the record's bytes; none when the game had no settings file
  std::vector<Recorded> lines;          // in the order they were taken
};

// The header's lines, each ended by '\n'. `replay_hint` names the file in the hint line.
std::string Recording_Header(const Recording& header, const std::string& replay_hint);
// A moment's line and the line it stamps (a command or a mark), as a recording writes them.
std::string Recording_Line(const Recorded& line);

// Reads a recording. A last line cut off by a crash (no end of line) is dropped. False with one
// line for the player in `refusal` when the text is not a recording, is another version's, or
// is damaged; `name` names it there.
bool Parse_Recording(const std::string& text, const std::string& name, Recording& out, std::string& refusal);
// Reads the file and parses it; a file that cannot be read is refused too, with the reason.
bool Read_Recording(const std::string& path, Recording& out, std::string& refusal);

// Where a resume takes the recording up: the lines before that point are replayed, the rest
// dropped. Nullopt when its last tournament was won, or none was begun: nothing to resume.
// A tournament left (Esc) is taken up before the input that left it.
std::optional<std::size_t> Resume_Point(const Recording& recording);
