// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's key translation, pure functions its tests call directly: SDL scancodes to PC
// set-1 codes, key-downs to typed-queue entries in the DOS encoding, and text input to the DOS
// code page.

#include <cstdint>

#include "host/sdl_internal.h"

namespace sdl_host {

// Turns keyboard and text events into codes and strings, keeping no state between calls. A
// key-down goes to Keydown_Entry, which uses Set1_Code for the second byte of its two-byte entries
// and tells the caller through swallow_text whether to drop the text event that may follow. Plain
// printable keys yield an empty entry there, since their characters come as UTF-8 text, which
// Dos_Text converts. Dos_Text and Utf8_Text read one table, Dos_Upper, in opposite directions.
// Set1_Code answers -1 for a key it has no code for, so callers must check before using the result
// as an index.
int Set1_Code(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
    // Indexed by alphabet, while set-1 codes follow the keyboard's rows: A (index 0) gives 30 and
    // Q (index 16) gives 16.
    static const std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return letters[s - SDL_SCANCODE_A];
  }
  // SDL numbers the digit keys 1 to 9 and then 0, so 0 is the tenth: 2 + 9 = 11.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return 2 + (s - SDL_SCANCODE_1);
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return 59 + (s - SDL_SCANCODE_F1);
  // clang-format off
  switch (s) {
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 28;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 29;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return 43;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: case SDL_SCANCODE_KP_DIVIDE: return 53;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 56;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
    case SDL_SCANCODE_SCROLLLOCK: return 70;
    // From here a navigation key and its keypad twin share one code, so the number alone cannot
    // tell them apart.
    case SDL_SCANCODE_HOME: case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_UP: case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_MINUS: return 74;
    case SDL_SCANCODE_LEFT: case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_PLUS: return 78;
    case SDL_SCANCODE_END: case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_DOWN: case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_PAGEDOWN: case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_INSERT: case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_DELETE: case SDL_SCANCODE_KP_PERIOD: return 83;
    case SDL_SCANCODE_NONUSBACKSLASH: return 86;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    default: return -1;
      // clang-format on
  }
}

// The entry is one byte, a NUL followed by a code, or empty when the key-down queues nothing. Take
// its length from the string's size, as a leading NUL would end a C string. The first switch runs
// before the modifiers are looked at, so Alt+Enter is still a carriage return.
std::string Keydown_Entry(SDL_Scancode s, Uint16 mod, bool& swallow_text) {
  swallow_text = false;
  auto extended = [](int code) { return std::string{'\0', static_cast<char>(code)}; };
  const bool alt = (mod & KMOD_ALT) != 0, ctrl = (mod & KMOD_CTRL) != 0, shift = (mod & KMOD_SHIFT) != 0;
  // clang-format off
  switch (s) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return "\r";
    case SDL_SCANCODE_BACKSPACE: return "\b";
    case SDL_SCANCODE_ESCAPE: return "\x1b";
    case SDL_SCANCODE_TAB: return shift ? extended(15) : "\t";
    case SDL_SCANCODE_UP: case SDL_SCANCODE_DOWN: case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_HOME: case SDL_SCANCODE_END: case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_INSERT: case SDL_SCANCODE_DELETE:
      return extended(Set1_Code(s));
    case SDL_SCANCODE_KP_1: case SDL_SCANCODE_KP_2: case SDL_SCANCODE_KP_3: case SDL_SCANCODE_KP_4:
    case SDL_SCANCODE_KP_6: case SDL_SCANCODE_KP_7: case SDL_SCANCODE_KP_8: case SDL_SCANCODE_KP_9:
    case SDL_SCANCODE_KP_0: case SDL_SCANCODE_KP_PERIOD:
      swallow_text = true;  // with Num Lock on a digit would follow
      return extended(Set1_Code(s));
    // Queues nothing itself, and swallowing the text keeps Num Lock from typing a 5.
    case SDL_SCANCODE_KP_5:
      swallow_text = true;
      return "";
    // Differs from the key's set-1 code, 88, so it cannot share the path of F1 to F10.
    case SDL_SCANCODE_F12: return extended(134);
    default: break;
  }
  // clang-format on
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return extended(Set1_Code(s));
  const bool letter = s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z;
  const bool digit = s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0;
  // Alt and Ctrl together match neither branch: swallow_text stays false, so a character typed
  // with both still arrives as text.
  if (alt && !ctrl) {
    swallow_text = true;  // the text event that may follow would be a second entry
    if (letter) return extended(Set1_Code(s));
    // Alt+1 gives 120 and Alt+0, last in SDL's order, gives 129.
    if (digit) return extended(120 + (s - SDL_SCANCODE_1));
    return "";
  }
  if (ctrl && !alt) {
    swallow_text = true;
    // Ctrl+A is byte 1, Ctrl+C 3 and Ctrl+Z 26.
    if (letter) return std::string(1, static_cast<char>(1 + (s - SDL_SCANCODE_A)));
    return "";
  }
  return "";
}

namespace {
// The upper half of the DOS code page, as Unicode code points.
constexpr std::uint16_t Dos_Upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
}  // namespace

// Needs a NUL-terminated, non-null string. Characters the code page lacks are dropped without a
// substitute. For example, the bytes C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9, found at index 2 and
// written as byte 130.
std::string Dos_Text(const char* utf8) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    std::uint32_t cp;
    int extra;
    if (*p < 0x80) {
      cp = *p;
      extra = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      cp = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      cp = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      cp = *p & 0x07;
      extra = 3;
    } else {
      ++p;
      continue;
    }  // a stray continuation byte
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i, ++p) {
      // The terminating NUL fails this test too, so a sequence cut short cannot run past the end.
      // The offending byte is not consumed: the outer loop reads it again as a possible start.
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (*p & 0x3F);
    }
    if (!ok) continue;
    if (cp >= 32 && cp < 127) {
      out += static_cast<char>(cp);
      continue;
    }
    // Control characters and 127 also reach this search and vanish, as the table's smallest entry
    // is 0xA0.
    for (int i = 0; i < 128; ++i) {
      if (Dos_Upper[i] == cp) {
        out += static_cast<char>(128 + i);
        break;
      }
    }
  }
  return out;
}

std::string Utf8_Text(std::string_view dos) {
  std::string out;
  for (const char c : dos) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      out += c;
      continue;
    }
    // Drops 127 as well, and keeps the index below from going negative.
    if (byte < 128) continue;  // control characters are no part of a name
    const std::uint32_t cp = Dos_Upper[byte - 128];
    // The table's values lie between 0xA0 and 0x25A0, so two or three bytes always suffice. Byte
    // 179 is 0x2502, which becomes E2 94 82.
    if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
    } else {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace sdl_host
