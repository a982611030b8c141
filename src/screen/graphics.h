// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing on the 320 x 200 screen. The screen is the landscape: colour 255 is sky, every other
// pixel is solid, and collision tests, settling and targeting all read pixels back, so the
// clamping, clipping and the -1 of Read_Point are part of the game's rules.
#pragma once

#include <cstdint>
#include <span>

#include "core/state.h"

// Colours with fixed roles.
inline constexpr int Colour_Black = 0;
inline constexpr int Colour_Land = 2;
inline constexpr int Colour_Title = 4;
inline constexpr int Colour_Text = 15;
inline constexpr int Colour_Highlight = 1;
inline constexpr int Colour_Panel_Face = 27;
inline constexpr int Colour_Barrel = 150;
inline constexpr int Colour_Hidden_Text = 254;
inline constexpr int Colour_Sky = 255;

void Set_Graphics_Mode();  // 320 x 200, cleared to colour 0, default palette
void Set_Text_Mode();      // the 80 x 25 console
void Clear_Screen();       // every pixel colour 0

// Clamps x and y onto the screen in the caller's variables, then sets the pixel.
void Plot_Pixel(Integer& x, Integer& y, int colour);
// The pixel's colour, or -1 outside 0..319 x 0..199.
int Read_Point(int x, int y);

// Outlines and fills; pixels off the screen are skipped. A line is one pixel wide, connected,
// includes both ends, and covers the same pixels whichever colour it is drawn in.
void Draw_Line(int x1, int y1, int x2, int y2, int colour);
void Draw_Box(int x1, int y1, int x2, int y2, int colour);
void Fill_Box(int x1, int y1, int x2, int y2, int colour);
// Ellipse outline: horizontal radius Round(radius), vertical radius that times 213/256.
void Draw_Circle(int cx, int cy, Single radius, int colour);

// Screen blocks: word 1 = width * 8, word 2 = height, then the pixels row by row, two to a
// word, low byte first. A w x h block takes 2 + ceil(w * h / 2) words.
enum class Block_Action { Copy, And, Xor };
int Block_Words(int width, int height);
void Get_Block(int x1, int y1, int x2, int y2, std::span<Integer> block);
// The whole block should lie on the screen; pixels that do not are skipped.
void Put_Block(int x, int y, std::span<const Integer> block, Block_Action action);

// Palette values are 65536 * blue + 256 * green + red, each 0..63.
void Set_Palette(int index, Long value);
void Reset_Palette();  // the standard 256-colour default palette
void Shift_Palette(int delta);
// The standard default palette itself, 256 x (red, green, blue).
const std::uint8_t* Default_Palette();

// The bevelled panel behind every menu screen and the status bar.
void Draw_Panel(int x1, int y1, int x2, int y2);
