// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/text_lists.h"

#include <cstdio>
#include <limits>
#include <string>

#include "core/ending.h"
#include "core/files.h"
#include "core/numeric.h"
#include "core/state.h"

namespace {
constexpr int Line_Capacity = 512;
constexpr int Weapon_Capacity = 32;
// Nothing the game shows is wider than 53 characters; a longer entry keeps its first 255 so
// that a stray binary file cannot fill the memory.
constexpr std::size_t Longest_Entry = 255;
constexpr int End_Mark = 26;  // Ctrl+Z, the end of a text file for old editors

// One of the list files, read whole and then taken a character at a time. A line ends at
// CR LF, at LF alone or at CR alone, so that a file saved by any editor gives the lines its
// author sees.
class List_File {
 public:
  explicit List_File(const char* game_path) : name_(game_path), bytes_(Read_Needed_File(game_path, 1024 * 1024)) {
    // A byte order mark some editors put first would otherwise show as three blank cells.
    if (bytes_.starts_with("\xEF\xBB\xBF")) at_ = 3;
  }

  const char* Name() const { return name_; }
  // EOF at the end of the file or at its end mark.
  int Peek() {
    if (next_ == Unread) next_ = Pull();
    return next_ == End_Mark ? EOF : next_;
  }
  int Get() {
    const int c = Peek();
    if (c != EOF) next_ = Unread;
    return c;
  }
  bool At_Line_End() { return Peek() == '\r' || Peek() == '\n'; }
  // Takes one line end (CR LF counts as one).
  void Skip_Line_End() {
    if (Get() == '\r' && Peek() == '\n') Get();
  }

  // Every character up to the line end; the line end is taken and is no part of the line.
  std::string Line() {
    std::string line;
    while (Peek() != EOF && !At_Line_End()) Keep(line, Get());
    Skip_Line_End();
    return line;
  }

  static void Keep(std::string& text, int c) {
    if (text.size() < Longest_Entry) text += static_cast<char>(c);
  }

 private:
  static constexpr int Unread = -2;
  int Pull() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : EOF; }

  const char* name_;
  std::string bytes_;
  std::size_t at_ = 0;
  int next_ = Unread;
};

// Entry 1 is the first line. An empty line is an empty entry; a line end at the very end of the
// file starts no further entry; lines past the capacity are not read.
template <class List>
void Load_Lines(const char* game_path, List& list, Integer& count) {
  List_File file(game_path);
  count = 0;
  list.Fill("");
  while (file.Peek() != EOF && count < Line_Capacity) {
    ++count;
    list(count) = file.Line();
  }
}

bool Is_Blank(int c) { return c == ' ' || c == '\t'; }

// Blanks and line ends before a field: blank lines between weapons hold no field.
void Skip_To_Field(List_File& file) {
  while (Is_Blank(file.Peek()) || file.At_Line_End()) file.Get();
}

enum class Field_End { Comma, Line, File };

// The next field, up to a comma or a line end (which is taken). Leading blanks are skipped and
// trailing ones dropped; a field in double quotes is taken as it stands, commas and all, and
// anything between its closing quote and the separator is ignored.
std::string Read_Field(List_File& file, Field_End& end) {
  std::string text;
  while (Is_Blank(file.Peek())) file.Get();
  if (file.Peek() == '"') {
    file.Get();
    // An unclosed quote ends with its line rather than swallowing the rest of the list.
    while (file.Peek() != EOF && file.Peek() != '"' && !file.At_Line_End()) List_File::Keep(text, file.Get());
    if (file.Peek() == '"') file.Get();
    while (file.Peek() != EOF && file.Peek() != ',' && !file.At_Line_End()) file.Get();
  } else {
    while (file.Peek() != EOF && file.Peek() != ',' && !file.At_Line_End()) List_File::Keep(text, file.Get());
    while (!text.empty() && Is_Blank(static_cast<unsigned char>(text.back()))) text.pop_back();
  }
  if (file.Peek() == ',') {
    file.Get();
    end = Field_End::Comma;
  } else if (file.At_Line_End()) {
    file.Skip_Line_End();
    end = Field_End::Line;
  } else {
    end = Field_End::File;
  }
  return text;
}

// The number the field starts with (sign, digits, a fraction rounded half to even), held in
// 32 bits; a field that does not start with a number is a price of 0.
Long Price_Of(const std::string& field) {
  std::size_t i = 0;
  double sign = 1;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) sign = field[i++] == '-' ? -1 : 1;
  double value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  if (i < field.size() && field[i] == '.') {
    double scale = 0.1;
    for (++i; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, scale /= 10)
      value += (field[i] - '0') * scale;
  }
  const double rounded = Round(sign * value);
  if (rounded >= std::numeric_limits<Long>::max()) return std::numeric_limits<Long>::max();
  if (rounded <= std::numeric_limits<Long>::min()) return std::numeric_limits<Long>::min();
  return static_cast<Long>(rounded);
}
}  // namespace

void Load_Taunts() {
  Load_Lines(Taunt_File, TauntText, TauntCount);
  Load_Lines(Death_Taunt_File, DeathTaunt, DeathTauntCount);
}

void Load_Names() { Load_Lines(Name_File, NameList, NameCount); }

// A name is followed by its price: on the same line after a comma (an empty field there is a
// price of 0), or after the name's line end, blank lines allowed in between. A list that ends
// where the price should be cannot be played with and ends the game.
void Load_WeaponInfo() {
  List_File file(Weapon_File);
  WeaponCount = 0;
  WeaponName.Fill("");
  WeaponPrice.Fill(0);
  while (WeaponCount < Weapon_Capacity) {
    Skip_To_Field(file);
    if (file.Peek() == EOF) break;  // only blanks and line ends were left
    ++WeaponCount;
    Field_End end;
    WeaponName(WeaponCount) = Read_Field(file, end);
    if (end == Field_End::Line) Skip_To_Field(file);
    while (Is_Blank(file.Peek())) file.Get();
    if (file.Peek() == EOF) Fatal_Error(std::string("Input past end of file: ") + file.Name() + " (no price)");
    WeaponPrice(WeaponCount) = Price_Of(Read_Field(file, end));
  }
}
