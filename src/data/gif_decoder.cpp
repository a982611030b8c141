// SPDX-License-Identifier: GPL-2.0-or-later
// The GIF decoder proper. It needs only the frame buffer and the palette of the host, so the
// fuzz target links it with a stand-in for those two.
#include <algorithm>
#include <array>
#include <cstring>

#include "data/gif.h"
#include "host/host.h"

namespace {
constexpr int W = Host_Screen_Width;
constexpr int H = Host_Screen_Height;
constexpr int Table_Size = 4096;  // codes are at most 12 bits wide
constexpr int Max_Code_Bits = 12;

// The header reader: every read says whether the file still had the bytes.
class Header_Reader {
 public:
  explicit Header_Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Has(std::size_t n) const { return bytes_.size() - at_ >= n; }
  int Byte() { return bytes_[at_++]; }
  int Word() {
    const int low = Byte();
    return low | (Byte() << 8);
  }
  void Skip(std::size_t n) { at_ += n; }
  std::size_t At() const { return at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

Gif_Layout Refused(const char* message) {
  Gif_Layout layout;
  layout.refusal = message;
  return layout;
}

// The image data: sub-blocks of up to 255 bytes, each after its length byte, ended by a
// sub-block of length 0. Codes are packed least significant bit first across the bytes.
class Code_Reader {
 public:
  Code_Reader(std::span<const std::uint8_t> bytes, std::size_t at) : bytes_(bytes), at_(at) {}

  // False once the data has ended: a zero-length sub-block, or the end of the file.
  bool Read(int size, int& code) {
    if (bits_left_ == 0) {
      if (!Next_Byte()) return false;
      bits_left_ = 8;
    }
    unsigned value = current_ >> (8 - bits_left_);
    int gathered = bits_left_;
    while (gathered < size) {
      if (!Next_Byte()) return false;
      value |= static_cast<unsigned>(current_) << gathered;
      gathered += 8;
    }
    bits_left_ = gathered - size;
    code = static_cast<int>(value & ((1u << size) - 1));
    return true;
  }

 private:
  bool Next_Byte() {
    while (block_left_ == 0) {
      if (ended_ || at_ >= bytes_.size()) {
        ended_ = true;
        return false;
      }
      const std::size_t length = bytes_[at_++];
      if (length == 0) {
        ended_ = true;
        return false;
      }
      // A sub-block cut by the end of the file still gives the bytes that are there.
      block_left_ = std::min(length, bytes_.size() - at_);
    }
    current_ = bytes_[at_++];
    --block_left_;
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_;
  std::size_t block_left_ = 0;
  bool ended_ = false;
  unsigned current_ = 0;
  int bits_left_ = 0;
};

// Where the next pixel goes: the image's rows in file order (interlaced or not), clipped to the
// screen. `done` once no further pixel of the image can land on the screen.
class Pixel_Output {
 public:
  explicit Pixel_Output(const Gif_Layout& g)
      : frame_(Host_Frame()), left_(g.left), top_(g.top), right_(g.left + g.width), bottom_(g.top + g.height),
        interlaced_(g.interlaced), x_(g.left), y_(g.top) {
    done_ = g.width == 0 || g.height == 0 || g.top >= H;
  }

  void Put(int v) {
    if (done_) return;
    if (x_ < W && y_ < H) frame_[y_ * W + x_] = static_cast<std::uint8_t>(v);
    if (++x_ < right_) return;
    x_ = left_;
    if (!interlaced_) {
      ++y_;
      done_ = y_ >= bottom_ || y_ >= H;
      return;
    }
    y_ += step_;
    // A pass that ends starts the next; passes with no rows in a short image are skipped.
    while (y_ >= bottom_) {
      switch (++pass_) {
        case 1:
          y_ = top_ + 4;
          step_ = 8;
          break;
        case 2:
          y_ = top_ + 2;
          step_ = 4;
          break;
        case 3:
          y_ = top_ + 1;
          step_ = 2;
          break;
        default: done_ = true; return;
      }
    }
    // Rows below the screen are dropped; a later pass comes back to the screen unless even its
    // earliest row, top + 1, is below it.
    if (y_ >= H) done_ = pass_ == 3 || top_ + 1 >= H;
  }
  bool Done() const { return done_; }

 private:
  std::uint8_t* frame_;
  int left_, top_, right_, bottom_;
  bool interlaced_;
  int x_, y_;
  int pass_ = 0, step_ = 8;
  bool done_ = false;
};

struct Lzw_Tables {
  std::array<std::uint16_t, Table_Size> prefix;
  std::array<std::uint16_t, Table_Size> suffix;
  std::array<std::uint16_t, Table_Size> stack;  // one string, last pixel first
};

void Decode(std::span<const std::uint8_t> bytes, const Gif_Layout& g, Lzw_Tables& t) {
  Code_Reader codes(bytes, g.data_at);
  Pixel_Output out(g);
  const int m = g.min_code_size;
  const int clear = 1 << m, end = clear + 1, first_free = clear + 2;
  int next_free = first_free, size = m + 1, mask = (1 << size) - 1;
  int previous = 0, first_pixel = 0;

  while (!out.Done()) {
    int code;
    if (!codes.Read(size, code) || code == end) return;
    if (code == clear) {
      next_free = first_free;
      size = m + 1;
      mask = (1 << size) - 1;
      // Clears in a row are one clear. The code after it must be a pixel value: anything else
      // would make the next entry's prefix a code the fresh table does not hold.
      do {
        if (!codes.Read(size, code)) return;
      } while (code == clear);
      if (code >= clear) return;
      previous = first_pixel = code;
      out.Put(code);
      continue;
    }
    if (code > next_free) return;  // a code not yet in the table: the picture stays as it got

    // Every entry's prefix is a pixel value or an older entry, so the walk ends at a pixel value
    // and holds at most next_free - first_free + 1 < 4096 pixels.
    int sp = 0;
    int string_code = code;
    if (code == next_free) {  // the previous string followed by its own first pixel
      t.stack[sp++] = static_cast<std::uint16_t>(first_pixel);
      string_code = previous;
    }
    while (string_code >= first_free) {
      t.stack[sp++] = t.suffix[string_code];
      string_code = t.prefix[string_code];
    }
    first_pixel = string_code;
    out.Put(first_pixel);
    while (sp > 0) out.Put(t.stack[--sp]);

    if (next_free < Table_Size) {
      t.prefix[next_free] = static_cast<std::uint16_t>(previous);
      t.suffix[next_free] = static_cast<std::uint16_t>(first_pixel);
      ++next_free;
      if (next_free > mask && size < Max_Code_Bits) {
        ++size;
        mask = 2 * mask + 1;
      }
    }
    previous = code;
  }
}
}  // namespace

Gif_Layout Read_Gif_Layout(std::span<const std::uint8_t> bytes) {
  Header_Reader in(bytes);
  if (!in.Has(6) || std::memcmp(bytes.data(), "GIF89a", 6) != 0) return Refused(Gif_Not_Gif89a);
  in.Skip(6);

  Gif_Layout g;
  if (!in.Has(7)) return Refused(Gif_Cut_Short);
  in.Word();  // the logical screen's width and height are not used
  in.Word();
  const int packed = in.Byte();
  g.has_global_table = (packed & 128) != 0;
  g.table_entries = 2 << (packed & 7);
  g.background = in.Byte();
  if (in.Byte() != 0) return Refused(Gif_Bad_Screen_Descriptor);

  if (g.has_global_table) {
    const std::size_t n = 3 * static_cast<std::size_t>(g.table_entries);
    if (!in.Has(n)) return Refused(Gif_Cut_Short);
    g.table_at = in.At();
    in.Skip(n);
  }

  for (;;) {
    if (!in.Has(1)) return Refused(Gif_Cut_Short);
    const int introducer = in.Byte();
    if (introducer == ',') break;
    if (introducer != '!') return Refused(Gif_Unknown_Extension);
    if (!in.Has(1)) return Refused(Gif_Cut_Short);
    in.Byte();  // the label: every extension is skipped alike
    for (;;) {
      if (!in.Has(1)) return Refused(Gif_Cut_Short);
      const std::size_t length = static_cast<std::size_t>(in.Byte());
      if (length == 0) break;
      if (!in.Has(length)) return Refused(Gif_Cut_Short);
      in.Skip(length);
    }
  }

  if (!in.Has(9)) return Refused(Gif_Cut_Short);
  g.left = in.Word();
  g.top = in.Word();
  g.width = in.Word();
  g.height = in.Word();
  const int image_packed = in.Byte();
  if (image_packed & 128) return Refused(Gif_Local_Colormap);
  g.interlaced = (image_packed & 64) != 0;

  if (!in.Has(1)) return Refused(Gif_Cut_Short);
  g.min_code_size = in.Byte();
  if (g.min_code_size > Max_Code_Bits - 1) return Refused(Gif_Bad_Code_Size);
  g.data_at = in.At();
  return g;
}

void Draw_Gif(std::span<const std::uint8_t> bytes, const Gif_Layout& layout) {
  if (layout.has_global_table) {
    std::uint8_t* palette = Host_Palette();
    for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(layout.table_entries); ++i)
      palette[i] = static_cast<std::uint8_t>(bytes[layout.table_at + i] / 4);
  }
  // The whole screen in the background colour, as a Fill_Box of (0, 0)-(319, 199) would.
  std::memset(Host_Frame(), layout.background, static_cast<std::size_t>(W * H));

  Lzw_Tables tables;  // released on return
  Decode(bytes, layout, tables);
}
