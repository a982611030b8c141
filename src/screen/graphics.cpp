// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/graphics.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "core/numeric.h"
#include "host/host.h"

namespace {
// Plot_Pixel and Read_Point write the same limits out as 319 and 199, so a change of size has to
// reach them too.
constexpr int W = Host_Screen_Width;
constexpr int H = Host_Screen_Height;

// Drops a pixel that is off the screen, where Plot_Pixel would move it to the edge. Lines and
// circles draw through this, so their hidden parts leave no marks along the border.
inline void Put(int x, int y, int colour) {
  if (x >= 0 && x < W && y >= 0 && y < H) Host_Frame()[y * W + x] = static_cast<std::uint8_t>(colour);
}

// The default palette of the 256-colour mode: 16 standard colours, a 16-step grey ramp, nine
// 24-hue rings (three intensities times three saturations), and 8 black entries.
std::array<std::uint8_t, 768> Make_Default_Palette() {
  // Zeroed here because the loops below fill only 16 + 16 + 9 * 24 = 248 entries.
  std::array<std::uint8_t, 768> p{};
  // clang-format off
  static const std::uint8_t standard[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static const std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  // For each intensity (high, medium, low) and saturation (high, medium, low): the five
  // levels a component steps through around the hue ring.
  static const std::uint8_t levels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // clang-format on
  int i = 0;
  for (const auto& c : standard) {
    std::memcpy(&p[static_cast<std::size_t>(i * 3)], c, 3);
    ++i;
  }
  for (std::uint8_t g : greys) {
    p[static_cast<std::size_t>(i * 3)] = p[static_cast<std::size_t>(i * 3 + 1)] =
        p[static_cast<std::size_t>(i * 3 + 2)] = g;
    ++i;
  }
  for (const auto& v : levels) {
    // Blue -> magenta -> red -> yellow -> green -> cyan -> back towards blue, one level a step.
    for (int hue = 0; hue < 24; ++hue) {
      // Six phases of four steps make the 24 hues; r, g and b are indices into the ring's five
      // levels, not intensities. Hue 9 is phase 2, step 1, so r = 4, g = 1, b = 0, which in the
      // first ring gives (63, 16, 0).
      const int phase = hue / 4, step = hue % 4;
      int r = 0, g = 0, b = 0;
      // clang-format off
      switch (phase) {
        case 0: r = step; g = 0; b = 4; break;      // red rises under full blue
        case 1: r = 4; g = 0; b = 4 - step; break;  // blue falls
        case 2: r = 4; g = step; b = 0; break;      // green rises
        case 3: r = 4 - step; g = 4; b = 0; break;  // red falls
        case 4: r = 0; g = 4; b = step; break;      // blue rises
        default: r = 0; g = 4 - step; b = 4; break; // green falls
          // clang-format on
      }
      p[static_cast<std::size_t>(i * 3)] = v[r];
      p[static_cast<std::size_t>(i * 3 + 1)] = v[g];
      p[static_cast<std::size_t>(i * 3 + 2)] = v[b];
      ++i;
    }
  }
  return p;  // entries 248..255 stay black
}
}  // namespace

const std::uint8_t* Default_Palette() {
  // Built on the first call and kept, so the returned pointer stays valid for the rest of the
  // program.
  static const std::array<std::uint8_t, 768> palette = Make_Default_Palette();
  return palette.data();
}

void Set_Graphics_Mode() {
  Host_Set_Mode(Host_Mode::Graphics);
  Clear_Screen();
  Reset_Palette();
}

void Set_Text_Mode() { Host_Set_Mode(Host_Mode::Text); }

void Clear_Screen() { std::memset(Host_Frame(), 0, static_cast<std::size_t>(W * H)); }

void Plot_Pixel(Integer& x, Integer& y, int colour) {
  if (x > 319) x = 319;
  if (y > 199) y = 199;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  Host_Frame()[y * W + x] = static_cast<std::uint8_t>(colour);
}

int Read_Point(int x, int y) {
  if (x < 0 || x > 319 || y < 0 || y > 199) return -1;
  return Host_Frame()[y * W + x];
}

void Draw_Line(int x1, int y1, int x2, int y2, int colour) {
  // Always walk in one direction, so a line and its reverse are the same pixels.
  if (x2 < x1 || (x2 == x1 && y2 < y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Bresenham's algorithm with dy held negative, so one error term serves steep and flat lines
  // alike. After the swap x never has to decrease; only y needs a sign. From (0, 0) to (4, 2) it
  // plots (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (int x = x1, y = y1;;) {
    Put(x, y, colour);
    if (x == x2 && y == y2) break;
    // Taken once, before either step changes err, so both tests judge the same position and may
    // both pass, which makes a diagonal step.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ++x;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Draw_Box(int x1, int y1, int x2, int y2, int colour) {
  Draw_Line(x1, y1, x2, y1, colour);
  Draw_Line(x1, y2, x2, y2, colour);
  Draw_Line(x1, y1, x1, y2, colour);
  Draw_Line(x2, y1, x2, y2, colour);
}

void Fill_Box(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // A box wholly off the screen ends up with its limits crossed, such as x from 330 to 319, and
  // the loops then draw nothing.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, W - 1);
  y2 = std::min(y2, H - 1);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Host_Frame()[y * W + x] = static_cast<std::uint8_t>(colour);
}

void Draw_Circle(int cx, int cy, Single radius, int colour) {
  const long rx = std::labs(static_cast<long>(Round(radius)));
  // Adding 0.5 before Floor rounds to the nearest whole number: rx = 10 gives 8.32, so ry = 8.
  const long ry = static_cast<long>(Floor(static_cast<double>(rx) * 213.0 / 256.0 + 0.5));
  auto plot4 = [&](long x, long y) {
    Put(static_cast<int>(cx + x), static_cast<int>(cy + y), colour);
    Put(static_cast<int>(cx - x), static_cast<int>(cy + y), colour);
    Put(static_cast<int>(cx + x), static_cast<int>(cy - y), colour);
    Put(static_cast<int>(cx - x), static_cast<int>(cy - y), colour);
  };
  if (ry == 0) {  // too flat for an ellipse: a short horizontal stroke
    for (long x = 0; x <= rx; ++x) plot4(x, 0);
    return;
  }
  // Midpoint ellipse in integers, both regions; symmetric about both axes by construction.
  const long long a2 = static_cast<long long>(rx) * rx, b2 = static_cast<long long>(ry) * ry;
  long long x = 0, y = ry;
  // px and py track 2 * b2 * x and 2 * a2 * y as x and y move. While px is smaller the curve is
  // nearer flat, so x advances every time and the sign of p decides whether y drops.
  long long px = 0, py = 2 * a2 * y;
  long long p = b2 - a2 * ry + a2 / 4;
  while (px < py) {
    plot4(static_cast<long>(x), static_cast<long>(y));
    ++x;
    px += 2 * b2;
    if (p < 0) {
      p += b2 + px;
    } else {
      --y;
      py -= 2 * a2;
      p += b2 + px - py;
    }
  }
  // p is worked out afresh for the steep part, where y drops every time and p decides whether x
  // advances. The half-pixel offset in x is written as (2 * x + 1) squared over 4 to stay in
  // integers.
  p = b2 * (2 * x + 1) * (2 * x + 1) / 4 + a2 * (y - 1) * (y - 1) - a2 * b2;
  while (y >= 0) {
    plot4(static_cast<long>(x), static_cast<long>(y));
    --y;
    py -= 2 * a2;
    if (p > 0) {
      p += a2 - py;
    } else {
      ++x;
      px += 2 * b2;
      p += a2 - py + px;
    }
  }
}

// Rows are not padded to whole words: 3 x 3 pixels take 2 + 10 / 2 = 7 words, and the second row
// begins in the high byte of a word.
int Block_Words(int width, int height) { return 2 + (width * height + 1) / 2; }

void Get_Block(int x1, int y1, int x2, int y2, std::span<Integer> block) {
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  // Reversed corners or a span too small for the block end the program, before anything is written
  // past the span.
  if (w <= 0 || h <= 0 || static_cast<std::size_t>(Block_Words(w, h)) > block.size()) std::abort();
  block[0] = static_cast<Integer>(w * 8);
  block[1] = static_cast<Integer>(h);
  int k = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x, ++k) {
      const int v = Read_Point(x, y);
      // Read_Point gives -1 off the screen; such pixels are stored as 0.
      const auto byte = static_cast<std::uint16_t>(v < 0 ? 0 : v);
      auto& word = reinterpret_cast<std::uint16_t&>(block[static_cast<std::size_t>(2 + k / 2)]);
      // An even pixel overwrites the whole word, clearing what the caller's buffer held in its
      // high byte; the odd pixel after it must then keep the low byte.
      word = (k % 2 == 0) ? byte : static_cast<std::uint16_t>((word & 0x00FF) | (byte << 8));
    }
  }
}

void Put_Block(int x, int y, std::span<const Integer> block, Block_Action action) {
  if (block.size() < 2) return;
  const int w = static_cast<std::uint16_t>(block[0]) / 8, h = block[1];
  // Unlike Get_Block, a block with no size, or one shorter than its own header claims, is quietly
  // not drawn.
  if (w <= 0 || h <= 0 || static_cast<std::size_t>(Block_Words(w, h)) > block.size()) return;
  std::uint8_t* frame = Host_Frame();
  int k = 0;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col, ++k) {
      const auto word = static_cast<std::uint16_t>(block[static_cast<std::size_t>(2 + k / 2)]);
      const auto v = static_cast<std::uint8_t>(k % 2 == 0 ? word & 0xFF : word >> 8);
      const int sx = x + col, sy = y + row;
      // The loop still advances k here, so the visible pixels keep their places in the block.
      if (sx < 0 || sx >= W || sy < 0 || sy >= H) continue;
      std::uint8_t& pixel = frame[sy * W + sx];
      switch (action) {
        case Block_Action::Copy: pixel = v; break;
        case Block_Action::And: pixel &= v; break;
        // Putting the same block twice at the same place with Xor restores what was there.
        case Block_Action::Xor: pixel ^= v; break;
      }
    }
  }
}

void Set_Palette(int index, Long value) {
  if (index < 0 || index > 255) return;
  // The DAC keeps six bits of each component.
  const auto v = static_cast<std::uint32_t>(value);
  std::uint8_t* e = Host_Palette() + index * 3;
  // Red is in the lowest byte: 4134149 is 65536 * 63 + 256 * 21 + 5, stored as (5, 21, 63). Larger
  // components wrap rather than clamp, so 64 becomes 0.
  e[0] = static_cast<std::uint8_t>(v & 63);
  e[1] = static_cast<std::uint8_t>((v >> 8) & 63);
  e[2] = static_cast<std::uint8_t>((v >> 16) & 63);
}

void Reset_Palette() { std::memcpy(Host_Palette(), Default_Palette(), 768); }

void Shift_Palette(int delta) {
  std::uint8_t* p = Host_Palette();
  // Clamping loses detail, so an opposite shift need not undo this one: 62 shifted by 5 becomes
  // 63, and by -5 then 58.
  for (int i = 0; i < 768; ++i) p[i] = static_cast<std::uint8_t>(std::clamp(p[i] + delta, 0, 63));
}

void Draw_Panel(int x1, int y1, int x2, int y2) {
  // The order matters, as each call covers part of the one before. In the end 31 shows along the
  // top and left, 22 along the bottom and right, and 26 only at the top right and bottom left
  // corners; the fill hides the inner edges of the second and third boxes.
  Draw_Box(x1, y1, x2, y2, 26);
  Draw_Box(x1, y1, x2 - 1, y2 - 1, 31);
  Draw_Box(x1 + 1, y1 + 1, x2, y2, 22);
  Fill_Box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, Colour_Panel_Face);
}
