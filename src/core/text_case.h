// SPDX-License-Identifier: GPL-2.0-or-later
// Capitals, as the game compares typed keys and shows its version line: only the letters a..z
// change, so the result never depends on the machine's locale.
#pragma once

#include <string>

inline std::string Capitals(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}
