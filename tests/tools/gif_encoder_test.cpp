// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "gif_encoder.h"
#include "title_art.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Noise no LZW table can keep up with: every 2-byte string soon new.
Bytes Noise_Pixels(std::size_t n) {
    Bytes out(n);
    std::uint32_t s = 12345;
    for (auto& p : out) {
        s = s * 1103515245u + 12345u;
        p = static_cast<std::uint8_t>(s >> 16);
    }
    return out;
}
}  // namespace

// 1 2 | 1 2 1 | 2 1: entry 6 = "1 2" is used at once, entry 8 = "1 2 1" is the code the decoder
// does not have yet; the fourth code already needs 4 bits, since the decoder's table then holds
// 8 entries.
TEST(GifEncoder, CodesWidthsAndPacking) {
    const std::vector<Lzw_Code> codes = Lzw_Encode({1, 2, 1, 2, 1, 2, 1}, 2, true);
    const std::vector<Lzw_Code> expected = {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {8, 4}, {5, 4}};
    EXPECT_EQ(codes, expected);
    // 4 | 1 << 3 | 2 << 6 | 6 << 9 | 8 << 12 | 5 << 16, low byte first.
    EXPECT_EQ(Pack_Codes(codes), (Bytes{0x8C, 0x8C, 0x05}));
}

TEST(GifEncoder, FullTableKeptOrCleared) {
    const Bytes pixels = Noise_Pixels(20000);
    for (const bool clear_when_full : {false, true}) {
        SCOPED_TRACE(clear_when_full ? "cleared" : "kept");
        Lzw_Stats stats;
        const std::vector<Lzw_Code> codes = Lzw_Encode(pixels, 8, clear_when_full, &stats);
        // A clear goes out as this encoder's table fills, one entry before the decoder's does.
        EXPECT_EQ(stats.largest_table, clear_when_full ? 4095 : 4096);
        int clears = -1;  // the first code is a clear too
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const auto [code, width] = codes[i];
            ASSERT_LT(code, 1 << width);
            ASSERT_LE(width, 12);
            if (code == 256) {
                ++clears;
                if (i + 1 < codes.size()) {
                    EXPECT_EQ(codes[i + 1].second, 9);
                }
            } else if (i > 0 && codes[i - 1].first != 256) {
                EXPECT_GE(width, codes[i - 1].second);
            }
        }
        EXPECT_EQ(clears, stats.clears);
        if (clear_when_full) {
            EXPECT_GE(stats.clears, 1);
        } else {
            EXPECT_EQ(stats.clears, 0);
            EXPECT_GT(stats.codes_when_full, 1000);
            EXPECT_EQ(codes.back(), (Lzw_Code{257, 12}));
        }
    }
}

TEST(GifEncoder, WholeFileOfATinyImage) {
    Gif_Image image;
    image.screen_width = 2;
    image.screen_height = 1;
    image.width = 2;
    image.height = 1;
    image.left = 3;
    image.pixels = {1, 0};
    image.palette = {0, 0, 0, 252, 128, 4};
    image.background = 1;
    image.extensions.push_back({0xFE, {'h', 'i'}});
    image.extensions.push_back({0xF9, {}});
    const Bytes expected = {
        'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0xF0, 1, 0,  // 2 colours, 8-bit resolution
        0, 0, 0, 252, 128, 4,                                  // the global colour table
        '!', 0xFE, 2, 'h', 'i', 0,                             // comment
        '!', 0xF9, 0,                                          // an extension without data
        ',', 3, 0, 0, 0, 2, 0, 1, 0, 0,                        // image descriptor
        2, 2, 0x0C, 0x0A, 0,                                   // codes 4 1 0 5, 3 bits each
        ';'};
    EXPECT_EQ(Encode_Gif(image), expected);

    image.interlaced = true;
    EXPECT_EQ(Encode_Gif(image)[37], 0x40);
    image.palette.clear();
    EXPECT_EQ(Encode_Gif(image)[10], 0x70);  // no global colour table
}

TEST(GifEncoder, SubBlocksAndInterlacedRowOrder) {
    const Bytes blocks = Sub_Blocks(Bytes(600, 7));
    ASSERT_EQ(blocks.size(), 604u);
    EXPECT_EQ(blocks[0], 255);
    EXPECT_EQ(blocks[256], 255);
    EXPECT_EQ(blocks[512], 90);
    EXPECT_EQ(blocks[603], 0);
    EXPECT_EQ(Sub_Blocks({}), Bytes{0});

    Bytes rows;
    for (int y = 0; y < 10; ++y) rows.push_back(static_cast<std::uint8_t>(y));
    EXPECT_EQ(Interlace_Rows(rows, 1, 10), (Bytes{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
}

TEST(GifEncoder, RefusesWhatItCannotWrite) {
    Gif_Image image;
    image.width = 2;
    image.height = 1;
    image.pixels = {4, 0};
    image.palette = Bytes(12, 0);  // 4 colours: code size 2, so pixel 4 does not fit
    EXPECT_THROW(Encode_Gif(image), std::invalid_argument);
    image.palette = Bytes(9, 0);  // 3 colours
    image.pixels = {1, 0};
    EXPECT_THROW(Encode_Gif(image), std::invalid_argument);
}

TEST(TitleArt, AFullScreenOfColoursTheGameKeepsExactly) {
    const Title_Art art = Draw_Title_Art();
    ASSERT_EQ(art.pixels.size(), 64000u);
    ASSERT_EQ(art.palette.size(), 768u);
    for (std::uint8_t v : art.palette) ASSERT_EQ(v % 4, 0);
    const Gif_Image gif = Title_Gif(art);
    EXPECT_EQ(gif.aspect, 0);
    EXPECT_FALSE(gif.interlaced);
    EXPECT_FALSE(gif.extensions.empty());
}
