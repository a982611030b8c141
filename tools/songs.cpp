// SPDX-License-Identifier: GPL-2.0-or-later
#include "songs.h"

#include <array>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "music_samples.h"

namespace {

// Channels: the Amiga puts 1 and 4 on the left, 2 and 3 on the right, so the bass and the
// lead share one side and the drums and the chords the other.
constexpr int kBassChannel = 0;
constexpr int kDrumChannel = 1;
constexpr int kChordChannel = 2;
constexpr int kLeadChannel = 3;
constexpr int kBarRows = 16;  // four beats of four rows

using Bars = std::array<const char*, 4>;

// One pattern: four bars.
//   chords: chord names, a bar each unless "/rows" says otherwise ("D Bm G/8 A/8 D").
//   melody: "note/rows" tokens (C-2, F#2, Bb1; octaves 1..3), "r/rows" rests, "~/rows" holds
//           the note on; "|" marks a bar line and must fall on one.
//   drums, bass, chord figures: 16 characters a bar, one a row. Drums: k kick, s snare,
//   g quiet snare, h hat, o open hat. Bass: R root, O octave, F fifth, L fourth below, T third.
//   Chords: A strikes the chord as an arpeggio. In bass and chords '.' lets the note ring
//   (a chord rings on into a new chord by striking it) and '-' stops it.
struct Part {
  const char* chords;
  const char* melody;
  Bars drums;
  Bars bass;
  Bars figure;
  int chord_sample = 0;  // 0: the song's
};

struct Score {
  const char* name;
  int speed;
  int tempo;
  int bass_low;   // lowest bass root, as octave * 12 + semitone
  int chord_low;  // lowest chord root
  int lead_sample;
  int chord_sample;
  int vibrato;  // effect 4 parameter on held melody notes, 0 for none
  std::vector<Part> parts;
  std::vector<int> order;
};

void Fail(const std::string& what) { throw std::invalid_argument(what); }

int Note_Number(int octave, int semitone) { return octave * 12 + semitone; }

int Period_Of(int note, const std::string& where) {
  if (note < 12 || note > 47) Fail(where + ": note outside octaves 1..3");
  return Amiga_Period(note / 12, note % 12);
}

int Pitch_Class(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: Fail(std::string("not a note name: ") + letter);
  }
  return 0;
}

int Accidental(char c) { return c == '#' ? 1 : c == 'b' ? -1 : 0; }

// "C-2", "F#1", "Bb3".
int Parse_Note(std::string_view text) {
  if (text.size() != 3 || (text[1] != '-' && text[1] != '#' && text[1] != 'b') || text[2] < '1' || text[2] > '3')
    Fail("bad note \"" + std::string(text) + "\"");
  return Note_Number(text[2] - '0', Pitch_Class(text[0]) + Accidental(text[1]));
}

struct Chord {
  int root = -1;  // pitch class, -1 for none
  int third = 4;  // the arpeggio's two other notes, semitones above the root
  int fifth = 7;
};

Chord Parse_Chord(std::string_view text) {
  Chord c;
  if (text.empty()) Fail("empty chord");
  c.root = Pitch_Class(text[0]);
  std::size_t i = 1;
  if (i < text.size() && (text[i] == '#' || text[i] == 'b')) c.root = (c.root + Accidental(text[i++]) + 12) % 12;
  const std::string_view kind = text.substr(i);
  struct Kind {
    std::string_view name;
    int third, fifth;
  };
  static constexpr Kind kinds[] = {{"", 4, 7},   {"m", 3, 7},   {"sus4", 5, 7}, {"sus2", 2, 7}, {"5", 7, 12},
                                   {"7", 4, 10}, {"m7", 3, 10}, {"dim", 3, 6},  {"maj7", 4, 11}};
  for (const Kind& k : kinds)
    if (k.name == kind) {
      c.third = k.third;
      c.fifth = k.fifth;
      return c;
    }
  Fail("unknown chord \"" + std::string(text) + "\"");
  return c;
}

// Splits "NAME/ROWS" into the name and the row count (default when there is no '/').
std::pair<std::string_view, int> Split_Length(std::string_view token, int default_rows) {
  const std::size_t slash = token.find('/');
  if (slash == std::string_view::npos) return {token, default_rows};
  const int rows = std::atoi(std::string(token.substr(slash + 1)).c_str());
  if (rows <= 0) Fail("bad length in \"" + std::string(token) + "\"");
  return {token.substr(0, slash), rows};
}

std::vector<std::string> Tokens(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

std::array<Chord, kModRows> Chord_Rows(const char* chords, const std::string& where) {
  std::array<Chord, kModRows> rows{};
  int row = 0;
  for (const std::string& token : Tokens(chords)) {
    const auto [name, length] = Split_Length(token, kBarRows);
    const Chord chord = Parse_Chord(name);
    for (int i = 0; i < length; ++i) {
      if (row >= kModRows) Fail(where + ": chords run past 64 rows");
      rows[row++] = chord;
    }
  }
  if (row != kModRows) Fail(where + ": chords cover " + std::to_string(row) + " rows, not 64");
  return rows;
}

// The figure character of `row`, checking each bar is 16 rows.
char Figure_At(const Bars& bars, int row, const std::string& where) {
  const std::string_view bar = bars[row / kBarRows];
  if (bar.size() != kBarRows) Fail(where + ": a bar of \"" + std::string(bar) + "\" is not 16 rows");
  return bar[row % kBarRows];
}

// The lowest note of pitch class `pc` at or above `low`.
int Voice(int pc, int low) { return low + ((pc - low % 12) % 12 + 12) % 12; }

Mod_Cell Note_Off() { return Mod_Cell{0, 0, 0xC, 0}; }

class Pattern_Builder {
 public:
  Pattern_Builder(const Score& score, const Part& part, int index)
      : score_(score), part_(part), where_(std::string(score.name) + " part " + std::to_string(index)),
        chords_(Chord_Rows(part.chords, where_)) {}

  Mod_Pattern Build() {
    Drums();
    Bass();
    Chords();
    Melody();
    return pattern_;
  }

 private:
  Mod_Cell& At(int row, int channel) { return pattern_[row][channel]; }

  void Drums() {
    const int period = Amiga_Period(3, 0);
    for (int row = 0; row < kModRows; ++row) {
      Mod_Cell& cell = At(row, kDrumChannel);
      switch (Figure_At(part_.drums, row, where_ + " drums")) {
        case 'k': cell = {kKick, period, 0, 0}; break;
        case 's': cell = {kSnare, period, 0, 0}; break;
        case 'g': cell = {kSnare, period, 0xC, 0x16}; break;
        case 'h': cell = {kHat, period, 0, 0}; break;
        case 'o': cell = {kOpenHat, period, 0, 0}; break;
        case '.': break;
        default: Fail(where_ + ": unknown drum");
      }
    }
  }

  void Bass() {
    for (int row = 0; row < kModRows; ++row) {
      const char c = Figure_At(part_.bass, row, where_ + " bass");
      if (row == 0 && c == '.') Fail(where_ + ": the bass must start or stop on the first row");
      const Chord& chord = chords_[row];
      const int root = Voice(chord.root, score_.bass_low);
      int note = -1;
      switch (c) {
        case 'R': note = root; break;
        case 'O': note = root + 12; break;
        case 'F': note = root + 7; break;
        case 'L': note = root - 5; break;
        case 'T': note = root + chord.third; break;
        case '-': At(row, kBassChannel) = Note_Off(); break;
        case '.': break;
        default: Fail(where_ + ": unknown bass figure");
      }
      if (note >= 0) At(row, kBassChannel) = {kBass, Period_Of(note, where_ + " bass"), 0, 0};
    }
  }

  void Chords() {
    const int sample = part_.chord_sample != 0 ? part_.chord_sample : score_.chord_sample;
    bool ringing = false;
    Chord struck;
    for (int row = 0; row < kModRows; ++row) {
      const char c = Figure_At(part_.figure, row, where_ + " chords");
      if (row == 0 && c == '.') Fail(where_ + ": the chords must start or stop on the first row");
      const Chord& chord = chords_[row];
      const bool changed = chord.root != struck.root || chord.third != struck.third || chord.fifth != struck.fifth;
      Mod_Cell& cell = At(row, kChordChannel);
      if (c == 'A' || (c == '.' && ringing && changed)) {
        const int root = Voice(chord.root, score_.chord_low);
        Period_Of(root + chord.fifth, where_ + " arpeggio top");
        cell = {sample, Period_Of(root, where_ + " chord"), 0, chord.third << 4 | chord.fifth};
        ringing = true;
        struck = chord;
      } else if (c == '.') {
        if (ringing) cell = {0, 0, 0, chord.third << 4 | chord.fifth};  // the arpeggio goes on
      } else if (c == '-') {
        cell = Note_Off();
        ringing = false;
      } else {
        Fail(where_ + ": unknown chord figure");
      }
    }
  }

  void Melody() {
    int row = 0;
    bool sounding = false;
    int held = 0;  // rows the current note has sounded
    for (const std::string& token : Tokens(part_.melody)) {
      if (token == "|") {
        if (row % kBarRows != 0) Fail(where_ + ": melody bar line at row " + std::to_string(row));
        continue;
      }
      const auto [name, length] = Split_Length(token, 0);
      if (length == 0) Fail(where_ + ": melody token \"" + token + "\" has no length");
      if (row + length > kModRows) Fail(where_ + ": melody runs past 64 rows");
      if (name == "r") {
        At(row, kLeadChannel) = Note_Off();
        sounding = false;
      } else if (name == "~") {
        if (!sounding) Fail(where_ + ": a hold with no note before it");
        Vibrato(row, length, held);
        held += length;
      } else {
        At(row, kLeadChannel) = {score_.lead_sample, Period_Of(Parse_Note(name), where_ + " melody"), 0, 0};
        Vibrato(row + 1, length - 1, 1);
        sounding = true;
        held = length;
      }
      row += length;
    }
    if (row != kModRows) Fail(where_ + ": melody covers " + std::to_string(row) + " rows, not 64");
  }

  // A held note starts to waver from its fifth row on.
  void Vibrato(int row, int rows, int held) {
    if (score_.vibrato == 0) return;
    for (int i = 0; i < rows; ++i)
      if (held + i >= 4) At(row + i, kLeadChannel) = {0, 0, 4, score_.vibrato};
  }

  const Score& score_;
  const Part& part_;
  std::string where_;
  std::array<Chord, kModRows> chords_;
  Mod_Pattern pattern_{};
};

// Speed and tempo go on the first row the song plays, in cells that carry no effect.
void Set_Speed_And_Tempo(Mod_Pattern& first, const Score& score) {
  const int values[2] = {score.speed, score.tempo};
  int next = 0;
  for (Mod_Cell& cell : first[0])
    if (next < 2 && cell.effect == 0 && cell.param == 0) {
      cell.effect = 0xF;
      cell.param = values[next++];
    }
  if (next < 2) Fail(std::string(score.name) + ": no room for speed and tempo on the first row");
}

Mod_Module Build(const Score& score) {
  Mod_Module module;
  module.name = score.name;
  module.samples = Make_Instrument_Bank();
  for (std::size_t i = 0; i < score.parts.size(); ++i)
    module.patterns.push_back(Pattern_Builder(score, score.parts[i], static_cast<int>(i)).Build());
  module.order = score.order;
  Set_Speed_And_Tempo(module.patterns.at(score.order.at(0)), score);
  return module;
}

// ---------------------------------------------------------------------------------------------
// 1: the title theme. D major, 132 beats a minute, a marching gallop under a rising tune.

const Bars kTitleIntroDrums = {"k...............", "k.......k.......", "k...s...k...s...", "k...s...s.s.ssss"};
const Bars kTitleDrums = {"k.h.s.h.k.hks.h.", "k.h.s.h.k.hks.h.", "k.h.s.h.k.hks.h.", "k.h.s.h.k.h.s.ss"};
const Bars kTitleDrumsB = {"k.h.s.hhk.k.s.h.", "k.h.s.hhk.k.s.h.", "k.h.s.hhk.k.s.h.", "k.h.s.h.k.s.ssss"};
const Bars kTitleQuietDrums = {"k.......h.......", "k.......h.......", "k.......h...h...", "k...s...k.s.ssss"};
const Bars kTitleIntroBass = {"R...............", "R...............", "R...............", "R...R...R.R.R.R."};
const Bars kTitleGallop = {"R.RRR.RRR.RRO.RR", "R.RRR.RRR.RRO.RR", "R.RRR.RRR.RRO.RR", "R.RRR.RRR.RRO.OO"};
const Bars kTitleBassB = {"R...R.R.R...O.R.", "R...R.R.R...O.R.", "R...R.R.R...O.R.", "R...R.R.R.R.O.O."};
const Bars kTitleBassQuiet = {"R.......F.......", "R.......F.......", "R.......F.......", "R.......R.R.R.R."};
const Bars kHeld = {"A...............", "A...............", "A...............", "A..............."};
const Bars kTitleStabs = {"A.....A.....A...", "A.....A.....A...", "A.....A.....A...", "A.....A.....A..."};

Score Title_Theme() {
  Score s{"Ordnax Title Theme", 6, 132, Note_Number(1, 2), Note_Number(1, 7), kLead, kChip, 0x52, {}, {}};
  // 0: intro, a fanfare over swelling chords
  s.parts.push_back({"D Bm G A",
                     "D-2/2 A-2/2 D-3/2 E-3/2 F#3/8 | E-3/2 D-3/2 B-2/4 F#2/4 r/4 | "
                     "G-2/2 B-2/2 D-3/2 E-3/2 G-3/8 | F#3/2 E-3/2 C#3/2 E-3/6 A-2/4",
                     kTitleIntroDrums, kTitleIntroBass, kHeld, kPad});
  // 1: the theme
  s.parts.push_back({"D G Bm A",
                     "D-2/4 A-2/6 G-2/2 F#2/2 E-2/2 | B-2/6 A-2/2 G-2/4 D-2/4 | "
                     "F#2/4 B-2/4 D-3/6 E-3/2 | C#3/4 B-2/2 A-2/2 E-2/8",
                     kTitleDrums, kTitleGallop, kTitleStabs});
  // 2: its answer, home to D
  s.parts.push_back({"D G A D",
                     "D-2/4 A-2/6 G-2/2 F#2/2 E-2/2 | B-2/6 C#3/2 D-3/4 B-2/4 | "
                     "E-3/6 D-3/2 C#3/4 B-2/2 C#3/2 | D-3/12 r/4",
                     kTitleDrums, kTitleGallop, kTitleStabs});
  // 3: the middle, higher
  s.parts.push_back({"Bm G D A",
                     "F#3/6 E-3/2 D-3/4 B-2/4 | G-2/2 B-2/2 D-3/4 G-3/6 F#3/2 | "
                     "A-3/4 F#3/2 D-3/2 A-2/8 | B-2/2 C#3/2 D-3/2 E-3/2 C#3/8",
                     kTitleDrumsB, kTitleBassB, kHeld});
  // 4: the middle's climb back to the dominant
  s.parts.push_back({"G A Bm A",
                     "B-2/4 D-3/4 G-3/4 F#3/2 E-3/2 | E-3/6 C#3/2 A-2/4 E-3/4 | "
                     "F#3/6 G-3/2 F#3/4 D-3/4 | E-3/8 D-3/2 C#3/2 B-2/2 A-2/2",
                     kTitleDrumsB, kTitleBassB, kTitleStabs});
  // 5: a quiet turn before the theme returns
  s.parts.push_back({"Bm G Em A", "D-3/8 C#3/4 B-2/4 | D-3/12 r/4 | E-3/8 G-3/4 F#3/4 | E-3/16", kTitleQuietDrums,
                     kTitleBassQuiet, kHeld, kPad});
  s.order = {0, 1, 2, 3, 4, 5, 1, 2, 3, 4};
  return s;
}

// ---------------------------------------------------------------------------------------------
// 2: round music. E minor, 150 beats a minute, restless eighths and a leading tone that bites.

const Bars kDriveIntroDrums = {"h.h.h.h.h.h.h.h.", "k.h.h.h.k.h.h.h.", "k.h.s.h.k.h.s.h.", "k.h.s.h.s.s.ssss"};
const Bars kDriveDrums = {"k.h.s.hgk.k.s.hg", "k.h.s.hgk.k.s.hg", "k.h.s.hgk.k.s.hg", "k.h.s.hgk.k.s.ss"};
const Bars kDriveDrumsB = {"k.hks.h.k.hks.h.", "k.hks.h.k.hks.h.", "k.hks.h.k.hks.h.", "k.s.s.s.s.s.ssss"};
const Bars kDriveQuietDrums = {"k.h.h.h.h.h.h.h.", "h.h.h.h.h.h.h.h.", "k.h.h.h.h.h.h.h.", "h.h.h.h.h.h.o..."};
const Bars kDriveBuildDrums = {"k.h.k.h.k.h.k.h.", "k.s.k.s.k.s.k.s.", "k.s.s.s.k.s.s.s.", "ssssssssssssssss"};
const Bars kEighths = {"R.R.O.R.R.R.O.R.", "R.R.O.R.R.R.O.R.", "R.R.O.R.R.R.O.R.", "R.R.O.R.R.R.RRRR"};
const Bars kDriveBassB = {"R.RRR.RRR.RRR.RR", "R.RRR.RRR.RRR.RR", "R.RRR.RRR.RRR.RR", "R.R.R.R.O.O.O.O."};
const Bars kDriveBassQuiet = {"R.......R.......", "R.......R.......", "R.......R.......", "R.......R.R.R.R."};
const Bars kDriveStabs = {"A..A..A.A..A..A.", "A..A..A.A..A..A.", "A..A..A.A..A..A.", "A..A..A.A..A..A."};
const Bars kDriveBuildChords = {"A...A...A...A...", "A.A.A.A.A.A.A.A.", "A.A.A.A.A.A.A.A.", "AAAAAAAAAAAAAAAA"};

Score Driving_Round() {
  Score s{"Ordnax Round Drive", 6, 150, Note_Number(1, 4), Note_Number(1, 9), kLead, kChip, 0x62, {}, {}};
  // 0: intro, the pulse alone, then a line climbing in
  s.parts.push_back({"Em Em C B", "r/16 | r/16 | E-2/4 F#2/4 G-2/4 A-2/4 | B-2/6 A-2/2 F#2/4 D#2/4", kDriveIntroDrums,
                     kEighths, kDriveStabs});
  // 1: the tune
  s.parts.push_back({"Em C Am B",
                     "E-2/2 E-2/2 G-2/2 E-2/2 B-2/4 A-2/2 G-2/2 | E-2/2 E-2/2 G-2/2 E-2/2 C-3/4 B-2/2 G-2/2 | "
                     "A-2/3 B-2/3 C-3/2 E-3/4 D-3/2 C-3/2 | B-2/6 A-2/2 G-2/2 F#2/2 D#2/4",
                     kDriveDrums, kEighths, kDriveStabs});
  // 2: the tune again, turning up to D
  s.parts.push_back({"Em C D B",
                     "E-2/2 E-2/2 G-2/2 E-2/2 B-2/4 A-2/2 G-2/2 | E-2/2 E-2/2 G-2/2 E-2/2 C-3/4 D-3/2 E-3/2 | "
                     "F#3/3 E-3/3 D-3/2 A-2/4 F#2/2 A-2/2 | B-2/8 C-3/2 B-2/2 A-2/2 F#2/2",
                     kDriveDrums, kEighths, kDriveStabs});
  // 3: the high part
  s.parts.push_back({"Am C D B",
                     "A-2/4 C-3/4 E-3/6 D-3/2 | C-3/4 E-3/4 G-3/6 F#3/2 | "
                     "A-3/4 F#3/4 E-3/2 D-3/2 A-2/4 | D#3/8 F#3/4 D#3/4",
                     kDriveDrumsB, kDriveBassB, kDriveStabs});
  // 4: the high part coming down
  s.parts.push_back({"Am Em C B",
                     "E-3/6 C-3/2 A-2/4 C-3/4 | B-2/6 G-2/2 E-2/4 G-2/4 | "
                     "C-3/2 D-3/2 E-3/4 G-3/4 E-3/4 | F#3/6 D#3/2 B-2/8",
                     kDriveDrumsB, kDriveBassB, kDriveStabs});
  // 5: the floor drops out
  s.parts.push_back({"G D Am B", "B-2/12 A-2/4 | F#2/12 D-2/4 | E-2/8 A-2/8 | D#2/8 F#2/4 B-2/4", kDriveQuietDrums,
                     kDriveBassQuiet, kHeld, kPad});
  // 6: and builds back up
  s.parts.push_back({"C D Em B",
                     "C-3/4 D-3/4 E-3/4 G-3/4 | F#3/4 E-3/4 D-3/4 A-2/4 | "
                     "B-2/4 E-3/4 G-3/4 B-3/4 | A-3/4 G-3/4 F#3/4 D#3/4",
                     kDriveBuildDrums, kEighths, kDriveBuildChords});
  s.order = {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4};
  return s;
}

// ---------------------------------------------------------------------------------------------
// 3: round music. F major, 120 beats a minute, a mallet tune over a bouncing bass and
// off-beat chords.

const Bars kBounceIntroDrums = {"k.......k.......", "k...s...k...s...", "k.hhs.h.k.hhs.h.", "k.hhs.h.k.s.s.ss"};
const Bars kBounceDrums = {"k.hhs.h.k.hhs.ho", "k.hhs.h.k.hhs.ho", "k.hhs.h.k.hhs.ho", "k.hhs.h.k.hhs.ss"};
const Bars kBounceDrumsB = {"k.o.s.o.k.o.s.o.", "k.o.s.o.k.o.s.o.", "k.o.s.o.k.o.s.o.", "k.o.s.o.k.s.ssss"};
const Bars kBounceQuietDrums = {"k.......s.......", "k.......s.......", "k.......s.......", "k.......s...s.ss"};
const Bars kBounce = {"R.-OR.-OR.-OR.-O", "R.-OR.-OR.-OR.-O", "R.-OR.-OR.-OR.-O", "R.-OR.-OF.-FO.O."};
const Bars kBounceBassQuiet = {"R.......F.......", "R.......F.......", "R.......F.......", "R.......O.R.F.L."};
const Bars kOffBeats = {"-.A.-.A.-.A.-.A.", "-.A.-.A.-.A.-.A.", "-.A.-.A.-.A.-.A.", "-.A.-.A.-.A.-.A."};

Score Bouncing_Round() {
  Score s{"Ordnax Round Bounce", 6, 120, Note_Number(1, 5), Note_Number(1, 9), kPluck, kChip, 0, {}, {}};
  // 0: intro, the bounce alone, then a chromatic step up into the tune
  s.parts.push_back(
      {"F Dm Bb C", "r/16 | r/16 | r/16 | r/8 G-1/2 A-1/2 Bb1/2 B-1/2", kBounceIntroDrums, kBounce, kOffBeats});
  // 1: the tune
  s.parts.push_back({"F Dm Bb C",
                     "C-2/2 F-2/2 A-2/3 G-2/3 F-2/2 A-2/2 C-3/2 | D-3/4 C-3/2 A-2/2 F-2/4 D-2/4 | "
                     "D-2/2 F-2/2 Bb2/3 A-2/3 G-2/2 F-2/2 D-2/2 | E-2/2 G-2/2 C-3/4 Bb2/2 G-2/2 E-2/4",
                     kBounceDrums, kBounce, kOffBeats});
  // 2: the tune, closing on F
  s.parts.push_back({"F Am Bb/8 C/8 F",
                     "C-2/2 F-2/2 A-2/3 G-2/3 F-2/2 A-2/2 C-3/2 | E-3/4 D-3/2 C-3/2 A-2/4 C-3/4 | "
                     "D-3/3 C-3/3 Bb2/2 C-3/3 Bb2/3 G-2/2 | F-2/4 A-2/2 C-3/2 F-3/4 r/4",
                     kBounceDrums, kBounce, kOffBeats});
  // 3: the second tune
  s.parts.push_back({"Bb C Am Dm",
                     "F-3/6 D-3/2 Bb2/4 D-3/4 | E-3/6 C-3/2 G-2/4 C-3/4 | "
                     "C-3/3 D-3/3 E-3/2 A-2/4 C-3/4 | D-3/6 E-3/2 F-3/4 A-3/4",
                     kBounceDrumsB, kBounce, kOffBeats});
  // 4: the second tune, back round to C
  s.parts.push_back({"Gm C F/8 Dm/8 Gm/8 C/8",
                     "Bb3/6 A-3/2 G-3/4 D-3/4 | E-3/4 G-3/4 C-3/2 D-3/2 E-3/4 | "
                     "F-3/4 C-3/4 D-3/4 A-2/4 | Bb2/4 D-3/4 C-3/4 E-3/2 G-3/2",
                     kBounceDrumsB, kBounce, kOffBeats});
  // 5: a softer bridge
  s.parts.push_back({"Dm Bb F C", "A-2/8 F-2/4 D-2/4 | D-3/8 C-3/4 Bb2/4 | A-2/8 C-3/8 | G-2/12 r/4", kBounceQuietDrums,
                     kBounceBassQuiet, kHeld, kPad});
  s.order = {0, 1, 2, 3, 4, 5, 1, 2, 3, 4};
  return s;
}

}  // namespace

Mod_Module Make_Song(int number) {
  switch (number) {
    case 1: return Build(Title_Theme());
    case 2: return Build(Driving_Round());
    case 3: return Build(Bouncing_Round());
    default: Fail("no song " + std::to_string(number));
  }
  return {};
}

std::string Song_File_Name(int number) { return "MUS" + std::to_string(number) + ".MOD"; }
