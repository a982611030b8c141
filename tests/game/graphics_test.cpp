// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "core/state.h"
#include "host/host.h"
#include "screen/graphics.h"

namespace {
// Draws through the screen routines, then reads the host's frame and palette back to check the
// result. The frame is 320 by 200 with one byte per pixel, and the palette holds three bytes for
// each of 256 colours. The defaults and the graphics mode are set again before each test. Within a
// test both buffers change in place, so a test clears the screen or keeps a copy before it
// compares pixels.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    Assign_Defaults();
    Set_Graphics_Mode();
  }
  // No bounds check: x must be 0 to 319 and y 0 to 199.
  static int At(int x, int y) { return Host_Frame()[y * 320 + x]; }
  // Scans the whole frame, so stray pixels count too. Sets compare equal whatever order the pixels
  // were drawn in.
  static std::set<std::pair<int, int>> Pixels_Of(int colour) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (At(x, y) == colour) out.insert({x, y});
    return out;
  }
};
}  // namespace

TEST_F(Graphics, PlotPixelClampsTheCallersVariables) {
  // The clamped values are written back, so the arguments have to be variables: (-5, 250) becomes
  // (0, 199).
  Integer x = -5, y = 250;
  Plot_Pixel(x, y, 4);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 199);
  EXPECT_EQ(At(0, 199), 4);
  x = 400, y = -1;
  Plot_Pixel(x, y, 0x10F);  // only the low 8 bits are written
  EXPECT_EQ(x, 319);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(At(319, 0), 15);
}

TEST_F(Graphics, ReadPointIsMinusOneOffTheScreen) {
  // The last byte of the frame, offset 63999. Column 320 of row 0 would be offset 320, which is
  // pixel (0, 1), so x needs its own range check.
  Host_Frame()[199 * 320 + 319] = 77;
  EXPECT_EQ(Read_Point(320, 0), -1);
  EXPECT_EQ(Read_Point(0, -1), -1);
  EXPECT_EQ(Read_Point(0, 200), -1);
  EXPECT_EQ(Read_Point(-1, 5), -1);
  EXPECT_EQ(Read_Point(319, 199), 77);
}

TEST_F(Graphics, DefaultPaletteAnchors) {
  const std::uint8_t* p = Host_Palette();
  auto rgb = [&](int i) { return std::make_tuple(int(p[i * 3]), int(p[i * 3 + 1]), int(p[i * 3 + 2])); };
  EXPECT_EQ(rgb(2), std::make_tuple(0, 42, 0));
  EXPECT_EQ(rgb(4), std::make_tuple(42, 0, 0));
  EXPECT_EQ(rgb(15), std::make_tuple(63, 63, 63));
  // Greys 22, 26, 27 and 31 are the dark edge, corners, face and light edge of a panel.
  EXPECT_EQ(rgb(22), std::make_tuple(20, 20, 20));
  EXPECT_EQ(rgb(26), std::make_tuple(36, 36, 36));
  EXPECT_EQ(rgb(27), std::make_tuple(40, 40, 40));
  EXPECT_EQ(rgb(31), std::make_tuple(63, 63, 63));
  EXPECT_EQ(rgb(32), std::make_tuple(0, 0, 63));    // the hue ring starts at blue
  EXPECT_EQ(rgb(40), std::make_tuple(63, 0, 0));    // red a third of the way round
  EXPECT_EQ(rgb(150), std::make_tuple(14, 21, 28)); // the barrel
  EXPECT_EQ(rgb(247), std::make_tuple(11, 12, 16));
  for (int i = 248; i < 256; ++i) EXPECT_EQ(rgb(i), std::make_tuple(0, 0, 0));
}

TEST_F(Graphics, PaletteOperations) {
  Set_Palette(255, SkyColour);
  EXPECT_EQ(Host_Palette()[765], 0);
  EXPECT_EQ(Host_Palette()[766], 0);
  EXPECT_EQ(Host_Palette()[767], 20);

  // Red is the low byte, then green, then blue: 60, 5, 0. Shifting by 10 gives 70, 15, 10, and red
  // stops at 63.
  Set_Palette(100, 0 * 65536 + 5 * 256 + 60);
  Shift_Palette(10);
  EXPECT_EQ(Host_Palette()[300], 63);
  EXPECT_EQ(Host_Palette()[301], 15);
  EXPECT_EQ(Host_Palette()[302], 10);
  Set_Palette(100, 0 * 65536 + 5 * 256 + 60);
  Shift_Palette(-10);
  EXPECT_EQ(Host_Palette()[300], 50);
  EXPECT_EQ(Host_Palette()[301], 0);
  EXPECT_EQ(Host_Palette()[302], 0);

  Reset_Palette();
  EXPECT_EQ(std::memcmp(Host_Palette(), Default_Palette(), 768), 0);
}

TEST_F(Graphics, StatusBarBlockRoundTrip) {
  for (int i = 0; i < 64000; ++i) Host_Frame()[i] = static_cast<std::uint8_t>(i * 7);
  // 320 x 21 pixels are 6720 bytes or 3360 words, plus two header words: the width in bits (320 *
  // 8 = 2560) and the height in rows.
  Arr<Integer, 1, 3362> block;
  Get_Block(0, 179, 319, 199, block.From(1));
  EXPECT_EQ(block(1), 2560);
  EXPECT_EQ(block(2), 21);
  // Pixels two to a word, low byte first.
  EXPECT_EQ(static_cast<std::uint16_t>(block(3)), Host_Frame()[179 * 320] | (Host_Frame()[179 * 320 + 1] << 8));
  std::vector<std::uint8_t> before(Host_Frame(), Host_Frame() + 64000);
  // Overwrites the saved area, so the comparison passes only if Put_Block restores it.
  Fill_Box(0, 179, 319, 199, 9);
  Put_Block(0, 179, block.From(1), Block_Action::Copy);
  EXPECT_EQ(std::vector<std::uint8_t>(Host_Frame(), Host_Frame() + 64000), before);
}

TEST_F(Graphics, BlockActionsAndOddSizes) {
  Fill_Box(10, 10, 12, 12, 0xF0);  // 3 x 3: an odd pixel count leaves half a word
  Arr<Integer, 1, 7> block;
  ASSERT_EQ(Block_Words(3, 3), 7);
  Get_Block(10, 10, 12, 12, block.From(1));
  // Nine pixels take five words after the two of the header; the ninth is the low byte of the
  // last, and the high byte stays 0.
  EXPECT_EQ(block(7) & 0xFF00, 0);
  std::vector<std::uint8_t> before(Host_Frame(), Host_Frame() + 64000);

  Arr<Integer, 1, 7> ones, zeros;
  ones.Fill(static_cast<Integer>(0xFFFF));
  // Fill also set the header words, so the width (3 * 8 = 24 bits) and height are put back.
  ones(1) = 24, ones(2) = 3;
  zeros(1) = 24, zeros(2) = 3;
  Put_Block(10, 10, ones.From(1), Block_Action::And);
  Put_Block(10, 10, zeros.From(1), Block_Action::Xor);
  EXPECT_EQ(std::vector<std::uint8_t>(Host_Frame(), Host_Frame() + 64000), before);

  // Covers just the first two pixels: 0xF0 xor 0x0F is 0xFF, and the third keeps 0xF0.
  zeros(3) = 0x0F0F;
  Put_Block(10, 10, zeros.From(1), Block_Action::Xor);
  EXPECT_EQ(At(10, 10), 0xFF);
  EXPECT_EQ(At(11, 10), 0xFF);
  EXPECT_EQ(At(12, 10), 0xF0);
  // A block hanging over the edge is clipped, not written out of the frame.
  Put_Block(318, 198, ones.From(1), Block_Action::Copy);
  EXPECT_EQ(At(319, 199), 0xFF);
}

TEST_F(Graphics, LinesCoverTheSamePixelsEachTimeAndEachWay) {
  const int lines[][4] = {{5, 5, 100, 37}, {300, 10, 20, 190}, {0, 0, 0, 50}, {7, 9, 7, 9}, {-20, 100, 340, 120}};
  for (const auto& l : lines) {
    Clear_Screen();
    Draw_Line(l[0], l[1], l[2], l[3], 4);
    const auto first = Pixels_Of(4);
    Draw_Line(l[0], l[1], l[2], l[3], 9);
    // A pixel the second drawing missed would still be 4.
    EXPECT_TRUE(Pixels_Of(4).empty());
    EXPECT_EQ(Pixels_Of(9), first);
    // Without this, pixels left from the first direction would hide gaps in the reverse one.
    Clear_Screen();
    Draw_Line(l[2], l[3], l[0], l[1], 9);
    EXPECT_EQ(Pixels_Of(9), first);
    // The line that starts and ends off the screen has no end points to find.
    if (l[0] >= 0 && l[2] < 320) {
      EXPECT_TRUE(first.count({l[0], l[1]}));
      EXPECT_TRUE(first.count({l[2], l[3]}));
    }
    // Connected: every pixel has a neighbour, but for a single point.
    for (const auto& [x, y] : first) {
      if (first.size() == 1) break;
      bool near = false;
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          if ((dx || dy) && first.count({x + dx, y + dy})) near = true;
      EXPECT_TRUE(near) << x << "," << y;
    }
  }
}

TEST_F(Graphics, CircleIsASymmetricEllipseWithTheGivenRadii) {
  for (float r : {1.0f, 2.5f, 3.5f, 9.0f, 40.0f}) {
    Clear_Screen();
    Draw_Circle(160, 100, r, 4);
    const auto pixels = Pixels_Of(4);
    int rx = 0, ry = 0;
    for (const auto& [x, y] : pixels) {
      // Mirrors about the centre (160, 100): x becomes 320 - x, and y becomes 200 - y.
      EXPECT_TRUE(pixels.count({320 - x, y}) && pixels.count({x, 200 - y})) << r;
      rx = std::max(rx, std::abs(x - 160));
      ry = std::max(ry, std::abs(y - 100));
    }
    // Halves round to the even number in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    const int expected_rx = static_cast<int>(std::nearbyint(r));
    EXPECT_EQ(rx, expected_rx) << r;
    // The vertical radius is scaled by 213/256: for 9, 7.49 + 0.5 is floored to 7.
    EXPECT_EQ(ry, static_cast<int>(std::floor(expected_rx * 213.0 / 256.0 + 0.5))) << r;
  }
  // Clipped at the edges instead of wrapping.
  Clear_Screen();
  Draw_Circle(0, 0, 10, 4);
  EXPECT_EQ(At(10, 0), 4);
  EXPECT_EQ(At(319, 0), 0);
}

TEST_F(Graphics, PanelBevel) {
  Clear_Screen();
  // Both corners are inclusive, so the face runs from (11, 21) to (49, 59), and pixels just
  // outside keep the cleared 0.
  Draw_Panel(10, 20, 50, 60);
  EXPECT_EQ(At(10, 20), 31);  // top-left: light
  EXPECT_EQ(At(30, 20), 31);  // top edge
  EXPECT_EQ(At(10, 40), 31);  // left edge
  EXPECT_EQ(At(50, 20), 26);  // top-right corner
  EXPECT_EQ(At(10, 60), 26);  // bottom-left corner
  EXPECT_EQ(At(50, 60), 22);  // bottom-right: dark
  EXPECT_EQ(At(30, 60), 22);
  EXPECT_EQ(At(50, 40), 22);
  EXPECT_EQ(At(11, 21), 27);  // face
  EXPECT_EQ(At(49, 59), 27);
  EXPECT_EQ(At(9, 20), 0);
  EXPECT_EQ(At(51, 61), 0);
}
