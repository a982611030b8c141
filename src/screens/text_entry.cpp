// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/text_entry.h"

#include "screen/font.h"
#include "screen/graphics.h"
#include "screen/input.h"

namespace {
constexpr char Backspace = 8;
constexpr char Enter = 13;

// The box reaches two cells past the new text: the old last character and the old cursor
// after a removal, the old cursor after an append.
void Redraw(const std::string& text, int colour, int x, int y, int background) {
  Fill_Box(x, y, x + 6 * static_cast<int>(text.size()) + 12, y + 5, background);
  Draw_Text(text + "_", x, y, colour);
}
}  // namespace

void Enter_Text(int max_length, int colour, int x, int y, std::string& text, int background,
                const std::function<void(const std::string& key)>& extended_key) {
  Draw_Text("_", x, y, colour);
  text.clear();
  for (;;) {
    std::string key = Wait_Key();
    if (key.empty()) continue;
    if (key[0] == '\0') {  // arrows, function keys and the like
      if (extended_key) extended_key(key);
      continue;
    }
    char c = key[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == Enter) return;
    if (c == Backspace) {
      if (text.empty()) continue;
      text.pop_back();
    } else {
      if (static_cast<int>(text.size()) >= max_length) continue;
      text += c;
    }
    Redraw(text, colour, x, y, background);
  }
}
