// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/text.h"

#include "core/numeric.h"
#include "host/host.h"

// Passes the program's console calls on to the host's text functions, adding only the newline and
// the centring.
void Text_Colour(int foreground, int background) { Host_Text_Colour(foreground, background); }

void Clear_Text() { Host_Text_Clear(); }

void Locate(int row, int column) { Host_Text_Locate(row, column); }

void Print(const std::string& text) {
  Host_Text_Write(text);
  Host_Text_Write("\n");
}

void Print_On(const std::string& text) { Host_Text_Write(text); }

void Print_Centred(int row, const std::string& text) {
  // A 16-character text gives 41 - 8 = 33 and so fills columns 33 to 48 of 80.
  const int column = static_cast<int>(Round(41.0 - static_cast<double>(text.size()) / 2.0));
  Locate(row, column);
  Print(text);
}
