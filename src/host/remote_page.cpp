// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/remote_page.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {
// Low byte first, 16 bits kept: 320 goes out as 0x40 0x01.
void Put_16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The smallest rectangle holding every pixel that differs; empty (w 0) when none does.
Rect Changed_Rect(const Remote_Picture& a, const Remote_Picture& b) {
  // Both pictures must have the same size, as rows of each are found by b's width; Picture_Message
  // sees to that.
  const int width = b.width;
  int x0 = width, x1 = -1, y0 = -1, y1 = -1;
  for (int y = 0; y < b.height; ++y) {
    const std::uint8_t* p = a.pixels.data() + static_cast<std::size_t>(y) * width;
    const std::uint8_t* q = b.pixels.data() + static_cast<std::size_t>(y) * width;
    // Besides saving time, this ensures the row has a difference, which is what stops the two
    // unbounded scans below.
    if (std::memcmp(p, q, static_cast<std::size_t>(width)) == 0) continue;
    if (y0 < 0) y0 = y;
    y1 = y;
    int l = 0, r = width - 1;
    while (p[l] == q[l]) ++l;
    while (p[r] == q[r]) --r;
    // Changes at x 40..50 in row 10 and 5..8 in row 12 give x 5, y 10, w 46, h 3.
    x0 = std::min(x0, l);
    x1 = std::max(x1, r);
  }
  if (y0 < 0) return Rect{};
  return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
}  // namespace

std::string Welcome_Message(int guest, bool full) {
  return std::string{static_cast<char>(Page_Kind::Welcome), static_cast<char>(guest), static_cast<char>(full ? 1 : 0)};
}

// The name has no length or terminator: it runs to the end of the message.
std::string Seat_Message(int player, const std::string& name) {
  return std::string{static_cast<char>(Page_Kind::Seat), static_cast<char>(player)} + name;
}

std::string Picture_Message(const Remote_Picture* from, const Remote_Picture& to) {
  // The null test comes first, so the sizes are read only when there is an earlier picture.
  const bool whole = !from || from->width != to.width || from->height != to.height;
  const bool palette = whole || from->rgb != to.rgb;
  Rect r = whole ? Rect{0, 0, to.width, to.height} : Changed_Rect(*from, to);
  if (r.w == 0) {
    // Offer_Picture takes the empty string to mean there is nothing to write.
    if (!palette) return "";
    r = Rect{0, 0, 1, 1};  // the page shows every pixel anew in the new colours
  }
  // Flag 1 says a palette follows, 2 that the picture is whole, so a first picture has 3. Kind,
  // flags and six numbers make 14 bytes, before the palette's 768 if sent.
  std::string out{static_cast<char>(Page_Kind::Picture), static_cast<char>((palette ? 1 : 0) | (whole ? 2 : 0))};
  for (int v : {to.width, to.height, r.x, r.y, r.w, r.h}) Put_16(out, v);
  if (palette) out.append(reinterpret_cast<const char*>(to.rgb.data()), to.rgb.size());

  // The rectangle's rows are packed without gaps, so the page needs its width to split them again.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(r.w) * r.h);
  for (int y = 0; y < r.h; ++y)
    std::memcpy(rows.data() + static_cast<std::size_t>(y) * r.w,
                to.pixels.data() + static_cast<std::size_t>(r.y + y) * to.width + r.x, static_cast<std::size_t>(r.w));
  // `packed` goes in as the room there is and comes back as the bytes used; compressBound gives
  // room for the worst case.
  uLongf packed = compressBound(static_cast<uLong>(rows.size()));
  const std::size_t head = out.size();
  out.resize(head + packed);
  compress2(reinterpret_cast<Bytef*>(out.data() + head), &packed, rows.data(), static_cast<uLong>(rows.size()), 1);
  // Cuts off the unused room. The packed size is not sent: the data is simply the rest of the
  // message.
  out.resize(head + packed);
  return out;
}
