// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/state.h"
#include "data/gif.h"
#include "data/title.h"
#include "gif_encoder.h"
#include "harness.h"
#include "host/host.h"
#include "screen/graphics.h"
#include "sound/sound.h"
#include "title_art.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

class Gif : public ::testing::Test {
 protected:
  void SetUp() override {
    Assign_Defaults();
    Set_Graphics_Mode();
  }
  static int At(int x, int y) { return Host_Frame()[y * 320 + x]; }
  static Bytes Frame() { return Bytes(Host_Frame(), Host_Frame() + 64000); }
  // Decodes a file that must be accepted.
  static void Show(const Bytes& file) {
    const Gif_Layout layout = Read_Gif_Layout(file);
    ASSERT_EQ(layout.refusal, "");
    Draw_Gif(file, layout);
  }
  // The screen an image should leave: its background, and the image's pixels that land on it.
  static Bytes Expected_Screen(const Gif_Image& image) {
    Bytes screen(64000, static_cast<std::uint8_t>(image.background));
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.left + x < 320 && image.top + y < 200)
          screen[static_cast<std::size_t>((image.top + y) * 320 + image.left + x)] =
              image.pixels[static_cast<std::size_t>(y * image.width + x)];
    return screen;
  }
};

Bytes Palette_Of(int entries) {
  Bytes p;
  for (int i = 0; i < entries * 3; ++i) p.push_back(static_cast<std::uint8_t>(i * 37 % 256));
  return p;
}

// Runs of a colour broken by noise: long strings for the table, and new ones all the time.
Bytes Pattern(int width, int height, int colours, std::uint32_t seed) {
  Bytes out(static_cast<std::size_t>(width * height));
  std::uint32_t s = seed;
  int run_colour = 0, run = 0;
  for (auto& p : out) {
    s = s * 1103515245u + 12345u;
    if (run-- <= 0) {
      run = static_cast<int>(s >> 28);
      run_colour = static_cast<int>((s >> 8) % static_cast<std::uint32_t>(colours));
    }
    p = static_cast<std::uint8_t>((s >> 27) < 3 ? (s >> 12) % static_cast<std::uint32_t>(colours) : run_colour);
  }
  return out;
}

// A 4 x 2 image in four colours (code size 2: clear 4, end 5, first free 6) whose data is the
// given sub-blocks, each after its length; then the trailer unless the file is cut.
Bytes Hand_Made(const std::vector<Bytes>& sub_blocks, bool cut = false, int width = 4) {
  Bytes f = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 2, 0, 0x81, 9, 0};
  const Bytes palette = Palette_Of(4);
  f.insert(f.end(), palette.begin(), palette.end());
  f.insert(f.end(), {',', 0, 0, 0, 0, static_cast<std::uint8_t>(width), 0, 2, 0, 0, 2});
  for (const Bytes& b : sub_blocks) {
    f.push_back(static_cast<std::uint8_t>(b.size()));
    f.insert(f.end(), b.begin(), b.end());
  }
  if (!cut) f.push_back(';');
  return f;
}

Bytes Read_File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool title_returned = false;
void Title_Flow() {
  Assign_Defaults();
  Init_SndSrv();
  Set_Graphics_Mode();
  title_returned = false;
  Show_Title();
  title_returned = true;
}
}  // namespace

TEST_F(Gif, RoundTripsThroughOurEncoder) {
  struct Case {
    const char* name;
    int left, top, width, height;
    bool interlaced;
    int colours;
    int min_code_size;  // 0: as the encoder picks
    bool clear_when_full;
  };
  const Case cases[] = {
      {"small, off the corner", 100, 50, 37, 23, false, 16, 0, true},
      {"interlaced, full screen", 0, 0, 320, 200, true, 256, 0, true},
      {"interlaced, 3 rows: passes without rows", 5, 5, 7, 3, true, 4, 0, true},
      {"wider than 320", 10, 20, 400, 30, false, 8, 0, true},
      {"taller than 200", 0, 0, 50, 260, false, 8, 0, true},
      {"interlaced, taller than 200", 0, 10, 40, 260, true, 8, 0, true},
      {"full table kept to the end", 0, 0, 320, 200, false, 256, 0, false},
      {"full table cleared", 0, 0, 320, 200, false, 256, 0, true},
      {"code size 11: 12-bit codes from the start", 0, 0, 320, 100, false, 256, 11, false},
      {"two colours", 3, 4, 30, 9, false, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gif_Image image;
    image.left = c.left;
    image.top = c.top;
    image.width = c.width;
    image.height = c.height;
    image.interlaced = c.interlaced;
    image.palette = Palette_Of(c.colours);
    image.pixels = Pattern(c.width, c.height, c.colours, static_cast<std::uint32_t>(c.width * 7 + c.height));
    image.background = c.colours - 1;
    image.min_code_size = c.min_code_size;
    image.clear_when_full = c.clear_when_full;
    image.extensions.push_back({0xFE, Bytes(300, 'c')});  // a comment of two sub-blocks
    Lzw_Stats stats;
    const Bytes file = Encode_Gif(image, &stats);
    if (c.width * c.height == 64000) {
      EXPECT_EQ(stats.largest_table, c.clear_when_full ? 4095 : 4096);
    }

    std::memset(Host_Frame(), 77, 64000);
    Show(file);
    EXPECT_EQ(Frame(), Expected_Screen(image));
  }
}

// The stream's rows go to 0, 8, 16, ... then 4, 12, ... then 2, 6, ... then 1, 3, 5, ...
TEST_F(Gif, InterlacedRowsArriveInFourPasses) {
  Gif_Image image;
  image.width = 320;
  image.height = 200;
  image.palette = Palette_Of(256);
  for (int row = 0; row < 200; ++row) image.pixels.insert(image.pixels.end(), 320, static_cast<std::uint8_t>(row));
  Bytes file = Encode_Gif(image);  // rows in plain order ...
  const std::size_t descriptor = 13 + 768;
  ASSERT_EQ(file[descriptor], ',');
  file[descriptor + 9] |= 0x40;  // ... read as interlaced
  Show(file);

  int k = 0;
  for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
    for (int y = start; y < 200; y += step, ++k) {
      ASSERT_EQ(At(0, y), k) << "row " << y;
      ASSERT_EQ(At(319, y), k) << "row " << y;
    }
}

// Codes 4 1 2 6 8 5: entry 6 = "1 2" is used as soon as it exists, and 8 is the next free code
// itself, the previous string "1 2" followed by its own first pixel. The table then holds 8
// entries, so the last two codes are 4 bits wide.
TEST_F(Gif, RepeatedStringCode) {
  const Bytes data = Pack_Codes({{4, 3}, {1, 3}, {2, 3}, {6, 3}, {8, 4}, {5, 4}});
  Show(Hand_Made({data}, false, 7));
  for (int x = 0; x < 7; ++x) EXPECT_EQ(At(x, 0), x % 2 == 0 ? 1 : 2) << "x " << x;
  EXPECT_EQ(At(0, 1), 9);  // the background
}

// Data for more rows than the descriptor says: the image ends at its last row (or pass).
TEST_F(Gif, PixelsBeyondTheImageAreNotDrawn) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    Gif_Image image;
    image.width = 4;
    image.height = 10;
    image.interlaced = interlaced;
    image.palette = Palette_Of(16);
    for (int i = 0; i < 40; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i / 4 + 1));
    image.background = 15;
    Bytes file = Encode_Gif(image);
    const std::size_t height_at = 13 + 48 + 7;
    ASSERT_EQ(file[height_at], 10);
    file[height_at] = 5;
    Show(file);
    // Interlaced, the stream's rows 0, 8, 4, 2, 6 fill the five rows in the order 0, 4, 2, 1, 3.
    const std::vector<int> rows = interlaced ? std::vector<int>{1, 3, 5, 7, 9} : std::vector<int>{1, 2, 3, 4, 5};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(At(3, y), rows[static_cast<std::size_t>(y)]) << "row " << y;
    for (int y = 5; y < 12; ++y) EXPECT_EQ(At(0, y), 15) << "row " << y;
  }
}

// Damaged data stops the decoding where it is; what was drawn stays.
TEST_F(Gif, DamagedDataStopsQuietly) {
  // Codes 4 1 3, 3 bits each: the bits of 4 1 fill the first byte but for 2 bits of the 3.
  const Bytes two_codes = Pack_Codes({{4, 3}, {1, 3}, {3, 3}});
  // Codes 4 1 3 2 1 in two bytes, the last one 4 bits wide, in a sub-block said to hold 200.
  Bytes longer_than_file = Hand_Made({}, true);
  longer_than_file.push_back(200);
  for (std::uint8_t b : Pack_Codes({{4, 3}, {1, 3}, {3, 3}, {2, 3}, {1, 4}})) longer_than_file.push_back(b);
  struct Case {
    const char* name;
    Bytes file;
    std::vector<int> first_row;
  };
  const Case cases[] = {
      {"a code above the next free one", Hand_Made({Pack_Codes({{4, 3}, {1, 3}, {7, 3}, {2, 3}, {5, 3}})}), {1, 9, 9, 9}},
      {"a zero-length sub-block mid-code", Hand_Made({{two_codes[0]}, {}, {two_codes[1]}}), {1, 9, 9, 9}},
      {"the file ends mid-code", Hand_Made({{two_codes[0]}}, true), {1, 9, 9, 9}},
      {"a sub-block longer than the rest of the file", longer_than_file, {1, 3, 2, 1}},
      {"no data at all", Hand_Made({}, true), {9, 9, 9, 9}},
      {"a clear followed by a code not in the table", Hand_Made({Pack_Codes({{4, 3}, {6, 3}, {1, 3}, {5, 3}})}), {9, 9, 9, 9}},
      {"clears in a row are one clear", Hand_Made({Pack_Codes({{4, 3}, {4, 3}, {2, 3}, {5, 3}})}), {2, 9, 9, 9}},
      {"the end code right after a clear", Hand_Made({Pack_Codes({{4, 3}, {5, 3}, {1, 3}})}), {9, 9, 9, 9}},
      // The string before the first code counts as pixel 0: entry 6 is "0 3".
      {"data that starts without a clear", Hand_Made({Pack_Codes({{3, 3}, {6, 3}, {5, 4}})}), {3, 0, 3, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.file);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, 0), c.first_row[static_cast<std::size_t>(x)]) << "x " << x;
    EXPECT_EQ(At(0, 1), 9);
  }
}

// 8-bit colours become the 6-bit palette; entries the file does not have keep the mode's own.
TEST_F(Gif, GlobalColourTableAndBackground) {
  Gif_Image image;
  image.left = 300;
  image.top = 190;
  image.width = image.height = 1;
  image.pixels = {2};
  image.palette = {0, 1, 2, 3, 4, 5, 252, 253, 254, 255, 128, 7};
  image.background = 3;
  Show(Encode_Gif(image));
  EXPECT_EQ(Bytes(Host_Palette(), Host_Palette() + 12), (Bytes{0, 0, 0, 0, 1, 1, 63, 63, 63, 63, 32, 1}));
  EXPECT_EQ(Bytes(Host_Palette() + 12, Host_Palette() + 768), Bytes(Default_Palette() + 12, Default_Palette() + 768));
  EXPECT_EQ(At(300, 190), 2);
  EXPECT_EQ(At(0, 0), 3);
  EXPECT_EQ(At(319, 199), 3);

  Reset_Palette();
  image.palette.clear();
  Show(Encode_Gif(image));
  EXPECT_EQ(Bytes(Host_Palette(), Host_Palette() + 768), Bytes(Default_Palette(), Default_Palette() + 768));
}

TEST_F(Gif, Refusals) {
  Gif_Image image;
  image.width = image.height = 2;
  image.pixels = {0, 1, 1, 0};
  image.palette = Palette_Of(4);
  const Bytes good = Encode_Gif(image);  // no extensions: the descriptor is at 13 + 12
  auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes f = good;
    f[at] = value;
    return f;
  };
  auto first = [&](std::size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
  Bytes after_table = first(25);
  after_table.insert(after_table.end(), {'!', 0xFE, 3, 'a', 'b'});  // cut inside a comment

  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, Gif_Not_Gif89a},
      {"shorter than a signature", first(4), Gif_Not_Gif89a},
      {"version 87a", with(4, '7'), Gif_Not_Gif89a},
      {"aspect byte not 0", with(12, 49), Gif_Bad_Screen_Descriptor},
      {"the trailer before any image", with(25, ';'), Gif_Unknown_Extension},
      {"a zero byte before any image", with(25, 0), Gif_Unknown_Extension},
      {"a local colour table", with(34, 0x80), Gif_Local_Colormap},
      {"minimum code size 12", with(35, 12), Gif_Bad_Code_Size},
      {"cut in the screen descriptor", first(10), Gif_Cut_Short},
      {"cut in the colour table", first(20), Gif_Cut_Short},
      {"cut in an extension", after_table, Gif_Cut_Short},
      {"cut before the minimum code size", first(35), Gif_Cut_Short},
  };
  for (const Case& c : cases) EXPECT_EQ(Read_Gif_Layout(c.file).refusal, c.message) << c.name;
  EXPECT_EQ(Read_Gif_Layout(with(35, 11)).refusal, "");
}

// The committed picture is what make_title draws, and comes back pixel for pixel.
TEST_F(Gif, TitlePictureDecodesToTheArt) {
  const Bytes file = Read_File(std::string(ORDNAX_DATA_DIR) + "/PICTURES/TITLE.GIF");
  const Gif_Layout layout = Read_Gif_Layout(file);
  ASSERT_EQ(layout.refusal, "");
  EXPECT_EQ(layout.table_entries, 256);
  EXPECT_GT(layout.data_at, 13u + 768 + 11);  // extensions lie between the table and the image

  const Title_Art art = Draw_Title_Art();
  Draw_Gif(file, layout);
  EXPECT_EQ(Frame(), art.pixels);
  Bytes palette;
  for (std::uint8_t v : art.palette) palette.push_back(v / 4);
  EXPECT_EQ(Bytes(Host_Palette(), Host_Palette() + 768), palette);
}

TEST(Title, MusicPictureAndAKey) {
  Game_Run run = Run_Game("", Title_Flow);  // the script is used up at the key wait
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(title_returned);
  const Title_Art art = Draw_Title_Art();
  EXPECT_EQ(run.frame, art.pixels);
  for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(run.palette[i], art.palette[i] / 4) << i;
  EXPECT_NE(run.Read("trace.txt").find("file SNDSRV.DAT \"DATA\\\\MUSIC\\\\MUS1.MOD\\r\\n 1 \\r\\n 1 \\r\\n 1 \\r\\n 0 \\r\\n\""),
            std::string::npos);

  run = Run_Game("key x\n", Title_Flow);
  EXPECT_TRUE(title_returned);
}

TEST(Title, FilesThatEndTheProgram) {
  struct Case {
    const char* name;
    void (*prepare)(const std::string& dir);
    std::string message;
  };
  const Case cases[] = {
      {"empty", [](const std::string& dir) { std::ofstream(dir + "/DATA/PICTURES/TITLE.GIF", std::ios::trunc); },
       "Not a GIF89a file."},
      {"missing", [](const std::string& dir) { std::filesystem::remove(dir + "/DATA/PICTURES/TITLE.GIF"); },
       "File not found: DATA\\PICTURES\\TITLE.GIF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Game_Run run = Run_Game("key x\n", Title_Flow, c.prepare);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console[0], c.message + std::string(80 - c.message.size(), ' '));
    EXPECT_FALSE(title_returned);
  }
}

TEST(Title, ARefusedPictureIsOneMoreLineUnderTheStartUpLog) {
  struct Case {
    const char* name;
    void (*prepare)(const std::string& dir);
    std::string message;
  };
  const Case cases[] = {
      {"empty", [](const std::string& dir) { std::ofstream(dir + "/DATA/PICTURES/TITLE.GIF", std::ios::trunc); },
       Gif_Not_Gif89a},
      {"version 87a", [](const std::string& dir) { std::ofstream(dir + "/DATA/PICTURES/TITLE.GIF", std::ios::trunc) << "GIF87a"; },
       Gif_Not_Gif89a},
      {"pixel aspect",
       [](const std::string& dir) {
         std::ofstream(dir + "/DATA/PICTURES/TITLE.GIF", std::ios::trunc) << std::string("GIF89a\x04\x00\x02\x00\x00\x00\x31", 13);
       },
       Gif_Bad_Screen_Descriptor},
      {"missing", [](const std::string& dir) { std::filesystem::remove(dir + "/DATA/PICTURES/TITLE.GIF"); },
       "File not found: DATA\\PICTURES\\TITLE.GIF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Game_Run run = Run_Game("console log.txt\nkey Enter\n", nullptr, c.prepare);
    EXPECT_EQ(run.status, 1);
    // The log as it stood at its last line, "Press any key to start...", and the message below it.
    const std::vector<std::string> log = Lines(run.Read("log.txt")), log_attrs = Lines(run.Read("log.txt.attr"));
    ASSERT_EQ(log.size(), 25u);
    std::size_t end = 0;
    while (end < log.size() && log[end].find_first_not_of(' ') != std::string::npos) ++end;
    ASSERT_EQ(log[end - 1].rfind("Press any key to start...", 0), 0u);
    ASSERT_EQ(run.console.size(), 25u);
    for (std::size_t i = 0; i < end; ++i) {
      EXPECT_EQ(run.console[i], log[i]) << "row " << i + 1;
      EXPECT_EQ(run.attrs[i], log_attrs[i]) << "row " << i + 1;
    }
    EXPECT_EQ(run.console[end], c.message + std::string(80 - c.message.size(), ' '));
    EXPECT_EQ(run.attrs[end], log_attrs[end]);  // light grey on black, as the log's own lines
    for (std::size_t i = end + 1; i < 25; ++i) EXPECT_EQ(run.console[i], std::string(80, ' ')) << "row " << i + 1;
  }
}
