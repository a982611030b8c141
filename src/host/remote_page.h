// SPDX-License-Identifier: GPL-2.0-or-later
// What the game sends a guest's page (docs/remote.md, "Game to page"): its welcome, its seat,
// and the picture as what changed since the page's last one. Pure code: the server sends these
// bytes as they are, one binary WebSocket message each.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Page_Kind {
inline constexpr std::uint8_t Welcome = 0x81, Seat = 0x82, Picture = 0x83, Sound = 0x84;
}

// A picture as the host presented it: width x height palette indices and 256 colours of 8-bit
// red, green, blue.
struct Remote_Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::array<std::uint8_t, 768> rgb{};
  bool operator==(const Remote_Picture&) const = default;
};

// The guest's number (0: a watcher), and whether it watches because the game is full.
std::string Welcome_Message(int guest, bool full);
// The seat a guest holds: player 1..8 and its name, or 0: it watches.
std::string Seat_Message(int player, const std::string& name);

// The picture message that brings a page showing `from` (null: nothing yet) to `to`: the
// bounding rectangle of the pixels that differ, zlib-compressed (level 1), with the palette
// when it differs; the whole picture with its palette when the page has none or its size
// changed. A change of the palette alone sends one pixel with it. Empty when nothing differs.
std::string Picture_Message(const Remote_Picture* from, const Remote_Picture& to);
