// SPDX-License-Identifier: GPL-2.0-or-later
// The title picture's loader: a GIF89a decoder that draws the first image of a file straight
// onto the 320 x 200 screen, in the colours of the file's global colour table.
//
// Load_Gif reads the file and does the program's part (the fatal messages, the screen mode);
// the decoder itself works on the file's bytes in memory and touches nothing but the frame
// buffer and the palette, so tests and the fuzz target can run it on any bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The refusals, printed on the text console before the program ends.
inline constexpr const char* Gif_Not_Gif89a = "Not a GIF89a file.";
inline constexpr const char* Gif_Bad_Screen_Descriptor = "Bad screen descriptor.";
inline constexpr const char* Gif_Unknown_Extension = "Unknown extension type.";
inline constexpr const char* Gif_Local_Colormap = "Can't handle local colormaps.";
// A minimum code size above 11: its first codes would already be wider than 12 bits.
inline constexpr const char* Gif_Bad_Code_Size = "Bad LZW code size.";
// The file ends before the image data starts.
inline constexpr const char* Gif_Cut_Short = "Unexpected end of GIF file.";

// Called by Show_Title. Switches to the graphics mode and shows the picture; a file that cannot
// be opened or that the loader refuses ends the program with a message.
void Load_Gif(const std::string& name);

// What the headers of a file say about its first image, read up to the start of its data.
struct Gif_Layout {
  std::string refusal;  // one of the messages above, "" when the image can be shown
  bool has_global_table = false;
  int table_entries = 0;
  std::size_t table_at = 0;  // offset of the table's red, green, blue bytes
  int background = 0;
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int min_code_size = 0;
  std::size_t data_at = 0;  // offset of the image data's first sub-block length
};

// Reads signature, screen descriptor, colour table, extensions and image descriptor; touches
// nothing.
Gif_Layout Read_Gif_Layout(std::span<const std::uint8_t> bytes);

// For an accepted layout: writes the global colour table into the palette (8-bit values to
// 6-bit), fills the screen with the background colour and decodes the image onto it as the
// codes arrive. Image data that is damaged or ends early stops the decoding quietly, and what
// was drawn stays. The screen mode is the caller's business.
void Draw_Gif(std::span<const std::uint8_t> bytes, const Gif_Layout& layout);
