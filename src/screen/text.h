// SPDX-License-Identifier: GPL-2.0-or-later
// The 80 x 25 text console, as the start-up log and the goodbye screen use it.
#pragma once

#include <string>

void Text_Colour(int foreground, int background);
void Clear_Text();
void Locate(int row, int column);
// Prints text and ends the line.
void Print(const std::string& text);
// Prints text and leaves the cursor behind it.
void Print_On(const std::string& text);
// Prints text on a row (1..25), centred on the 80-column line, and ends the line.
void Print_Centred(int row, const std::string& text);
