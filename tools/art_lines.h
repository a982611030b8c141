// SPDX-License-Identifier: GPL-2.0-or-later
// What the text-art readers (the font and the tank looks) share: the art read a line at a time
// with its line count, the "line N: ..." failure, the small parsers of a line, and the program
// around an encoder.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

class Art_Lines {
 public:
  // Reads `text`; a failure empties `out` and puts its message in `error`.
  Art_Lines(const std::string& text, std::vector<unsigned char>& out, std::string& error);
  // The next line into `raw`, counted; false at the end of the text (the count stays).
  bool Next(std::string& raw);
  // The number of the line read last (0 before the first).
  int Number() const { return number_; }
  // "line N: message" in the error and the output emptied. Always false, for `return Fail(...)`.
  bool Fail(int line, const std::string& message);
  // The same at the line read last.
  bool Fail(const std::string& message) { return Fail(number_, message); }

 private:
  std::istringstream in_;
  std::vector<unsigned char>& out_;
  std::string& error_;
  int number_ = 0;
};

// Without the blanks, tabs and CRs at either end.
std::string Trim(const std::string& s);
// Without the trailing blanks and CR (from DOS line ends), which are invisible in an editor.
std::string Strip_Right(std::string s);
// A whole decimal number, or nothing.
std::optional<int> Parse_Int(const std::string& s);

// An art encoder: the art in `text` to the file's bytes, or false with "line N: ..." in `error`.
using Art_Encoder = bool (*)(const std::string& text, std::vector<unsigned char>& out, std::string& error);
// The main of an art tool, `TOOL INPUT.txt OUTPUT`: 0 when OUTPUT is written, 1 with a message.
int Art_Tool_Main(int argc, char** argv, const char* tool, const char* output, Art_Encoder encode);
