// SPDX-License-Identifier: GPL-2.0-or-later
#include "art_lines.h"

#include <charconv>
#include <iostream>

#include "tool_files.h"

// Counts an art text's lines as they are read and turns a fault into one numbered message, with
// helpers for trimming and number parsing. Art_Tool_Main reads the input, hands it to an encoder
// and writes the bytes only when the encoder succeeds. The output and error are held by reference,
// so they must outlive the reader.
Art_Lines::Art_Lines(const std::string& text, std::vector<unsigned char>& out, std::string& error)
    : in_(text), out_(out), error_(error) {}

bool Art_Lines::Next(std::string& raw) {
  if (!std::getline(in_, raw)) return false;
  ++number_;
  return true;
}

bool Art_Lines::Fail(int line, const std::string& message) {
  error_ = "line " + std::to_string(line) + ": " + message;
  out_.clear();
  return false;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string Strip_Right(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// from_chars takes a leading minus but no plus or blank, and must consume the whole text: "-5"
// gives -5, while "", "+5", "12x" and an overflowing number give nothing.
std::optional<int> Parse_Int(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

int Art_Tool_Main(int argc, char** argv, const char* tool, const char* output, Art_Encoder encode) {
  if (argc != 3) {
    std::cerr << "usage: " << tool << " INPUT.txt " << output << "\n";
    return 1;
  }
  std::string text;
  if (!Read_Input(tool, argv[1], text)) return 1;
  std::vector<unsigned char> bytes;
  std::string error;
  if (!encode(text, bytes, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  return Write_Output(tool, argv[2], bytes) ? 0 : 1;
}
