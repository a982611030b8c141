// SPDX-License-Identifier: GPL-2.0-or-later
#include "gif_encoder.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace {
// Builds a GIF in memory. Encode_Gif checks the image, writes the headers and extensions, then
// sends the pixels through Interlace_Rows if asked, Lzw_Encode, Pack_Codes and Sub_Blocks in that
// order. Lzw_Encode settles the width of each code, so Pack_Codes needs no knowledge of the table.
constexpr int Table_Size = 4096;
constexpr int Max_Code_Bits = 12;

// Low byte first, as GIF stores its 16-bit numbers; bits above the sixteenth are dropped.
void Put_Word(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Bits needed for a table of `entries` colours, at least 1.
int Table_Bits(std::size_t entries) {
  // Rounds up to a power of two: 2 entries give 1, 5 give 3 and 256 give 8.
  int bits = 1;
  while ((std::size_t{1} << bits) < entries) ++bits;
  return bits;
}
}  // namespace

// Greedy matching: prefix is the code of the longest known run, and it is emitted when the next
// pixel does not extend it. With a minimum size of 2, pixels 1 1 1 give 4 (clear), 1, 6 (the new
// run 1 1) and 5 (end), each 3 bits wide.
std::vector<Lzw_Code> Lzw_Encode(const std::vector<std::uint8_t>& pixels, int min_code_size, bool clear_when_full,
                                 Lzw_Stats* stats) {
  // Below 2 the second code, m + 1 bits wide, could not hold the first free code.
  if (min_code_size < 2 || min_code_size > 11) throw std::invalid_argument("minimum code size must be 2..11");
  const int m = min_code_size;
  const int clear = 1 << m, end = clear + 1, first_free = clear + 2;
  for (std::uint8_t p : pixels)
    if (p >= clear) throw std::invalid_argument("pixel value above the minimum code size");

  Lzw_Stats local;
  Lzw_Stats& s = stats ? *stats : local;
  // Reset on entry, so the caller's figures cover this call alone.
  s = Lzw_Stats{};

  std::vector<Lzw_Code> codes;
  // The decoder's view, which decides the widths: it adds an entry for every code but the
  // first after a clear, so it runs one entry behind this encoder's own table.
  int size = m + 1;
  int decoder_next = first_free;
  bool first_after_clear = true;
  auto emit = [&](int code) {
    codes.emplace_back(code, size);
    if (code == clear) {
      size = m + 1;
      decoder_next = first_free;
      first_after_clear = true;
      return;
    }
    if (code == end) return;
    if (first_after_clear) {
      first_after_clear = false;
      return;
    }
    if (decoder_next >= Table_Size) {
      ++s.codes_when_full;
      return;
    }
    ++decoder_next;
    s.largest_table = std::max(s.largest_table, decoder_next);
    // With m = 2 the first three codes after a clear take 3 bits; the third brings decoder_next to
    // 8, past the mask 7, so the fourth takes 4. The width changes only after a code is recorded,
    // since the decoder learns of the entry by reading that code.
    if (decoder_next > (1 << size) - 1 && size < Max_Code_Bits) ++size;
  };

  // Single pixels are not stored: their codes are their own values, 0 to clear - 1.
  std::unordered_map<std::uint32_t, int> table;  // (prefix code, pixel) -> code
  int next = first_free;
  emit(clear);
  if (!pixels.empty()) {
    int prefix = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
      const int pixel = pixels[i];
      // A prefix is below 4096 and so fits 12 bits, and a pixel is a byte, so two different pairs
      // cannot share a key.
      const std::uint32_t key = static_cast<std::uint32_t>(prefix) << 12 | static_cast<std::uint32_t>(pixel);
      if (const auto found = table.find(key); found != table.end()) {
        prefix = found->second;
        continue;
      }
      emit(prefix);
      if (next < Table_Size) {
        table.emplace(key, next++);
        // When clearing is off, next stays at 4096 and matching goes on with the frozen table.
        if (next == Table_Size && clear_when_full) {
          emit(clear);
          ++s.clears;
          table.clear();
          next = first_free;
        }
      }
      // The pixel that broke the run has not been emitted yet. Being a plain pixel code, it
      // remains valid even if the table was just cleared.
      prefix = pixel;
    }
    emit(prefix);
  }
  emit(end);
  return codes;
}

std::vector<std::uint8_t> Pack_Codes(const std::vector<Lzw_Code>& codes) {
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const auto& [code, width] : codes) {
    // At most 7 bits wait here before a code of up to 12 is added, so 32 bits suffice. The 3-bit
    // codes 4, 1, 6, 5 pack into 0x8C 0x0B.
    bits |= static_cast<std::uint32_t>(code & ((1 << width) - 1)) << count;
    count += width;
    while (count >= 8) {
      out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  // The last byte is padded with zeros in its high bits.
  if (count > 0) out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  return out;
}

std::vector<std::uint8_t> Sub_Blocks(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  // 600 bytes become blocks of 255, 255 and 90; empty data leaves only the terminator.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
  return out;
}

std::vector<std::uint8_t> Interlace_Rows(const std::vector<std::uint8_t>& pixels, int width, int height) {
  std::vector<std::uint8_t> out;
  out.reserve(pixels.size());
  static const int starts[4] = {0, 4, 2, 1};
  static const int steps[4] = {8, 8, 4, 2};
  // Ten rows come out as 0 8, then 4, then 2 6, then 1 3 5 7 9.
  for (int pass = 0; pass < 4; ++pass)
    for (int y = starts[pass]; y < height; y += steps[pass])
      out.insert(out.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y) * width,
                 pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
  return out;
}

int Gif_Min_Code_Size(const Gif_Image& image) {
  // An explicit size is passed on unchecked here; Lzw_Encode throws if it is outside 2..11.
  if (image.min_code_size != 0) return image.min_code_size;
  return std::max(2, Table_Bits(std::max<std::size_t>(image.palette.size() / 3, 2)));
}

std::vector<std::uint8_t> Encode_Gif(const Gif_Image& image, Lzw_Stats* stats) {
  const std::size_t entries = image.palette.size() / 3;
  if (image.palette.size() % 3 != 0 ||
      (entries != 0 && (entries < 2 || entries > 256 || (entries & (entries - 1)) != 0)))
    throw std::invalid_argument("the palette must hold 2, 4, ... or 256 colours");
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    throw std::invalid_argument("the pixels must be width * height");

  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  Put_Word(out, image.screen_width);
  Put_Word(out, image.screen_height);
  // The size field holds bits - 1, for a table of 2 ^ bits colours: 16 colours make the flag byte
  // 0xF3, and no palette makes it 0x70.
  const int bits = entries ? Table_Bits(entries) : 1;
  // Global table flag, colour resolution (8 bits a primary), table size.
  out.push_back(static_cast<std::uint8_t>((entries ? 0x80 : 0) | 0x70 | (bits - 1)));
  out.push_back(static_cast<std::uint8_t>(image.background));
  out.push_back(static_cast<std::uint8_t>(image.aspect));
  out.insert(out.end(), image.palette.begin(), image.palette.end());

  for (const Gif_Extension& e : image.extensions) {
    out.push_back('!');
    out.push_back(static_cast<std::uint8_t>(e.label));
    const std::vector<std::uint8_t> blocks = Sub_Blocks(e.data);
    out.insert(out.end(), blocks.begin(), blocks.end());
  }

  out.push_back(',');
  Put_Word(out, image.left);
  Put_Word(out, image.top);
  Put_Word(out, image.width);
  Put_Word(out, image.height);
  out.push_back(image.interlaced ? 0x40 : 0x00);

  const int m = Gif_Min_Code_Size(image);
  out.push_back(static_cast<std::uint8_t>(m));
  const std::vector<std::uint8_t> order =
      image.interlaced ? Interlace_Rows(image.pixels, image.width, image.height) : image.pixels;
  const std::vector<std::uint8_t> data = Sub_Blocks(Pack_Codes(Lzw_Encode(order, m, image.clear_when_full, stats)));
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(';');
  return out;
}
