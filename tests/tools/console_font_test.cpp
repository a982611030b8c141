// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/console_font.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

namespace {

// Adds up the set bits of the 16 row bytes, one bit per pixel, so a blank cell counts 0 and a
// solid 8 by 16 cell counts 128.
int Ink_Count(unsigned char code)
{
    const std::uint8_t* glyph = Console_Glyph(code);
    int count = 0;
    for (int r = 0; r < 16; ++r) count += std::popcount(glyph[r]);
    return count;
}

// First and last rows with any ink; only meaningful for non-blank glyphs.
int Top_Row(unsigned char code)
{
    const std::uint8_t* glyph = Console_Glyph(code);
    // The scan gives up at row 15, so a blank glyph yields 15 here and 0 from Bottom_Row, and
    // neither reads outside the 16 rows.
    int r = 0;
    while (r < 15 && glyph[r] == 0) ++r;
    return r;
}

int Bottom_Row(unsigned char code)
{
    const std::uint8_t* glyph = Console_Glyph(code);
    int r = 15;
    while (r > 0 && glyph[r] == 0) --r;
    return r;
}

} // namespace

TEST(Console_Font, Blank_Where_Nothing_Is_Drawn)
{
    // Undrawn codes must still yield 16 readable zero rows, because Ink_Count reads them without a
    // null check.
    for (int code : {0, 32, 127, 200, 255}) { // 32 = space
        EXPECT_EQ(Ink_Count(static_cast<unsigned char>(code)), 0) << "code " << code;
    }
}

TEST(Console_Font, Printable_Glyphs_Have_Ink_And_Keep_Line_And_Letter_Spacing)
{
    for (int code = 33; code <= 126; ++code) {
        const std::uint8_t* glyph = Console_Glyph(static_cast<unsigned char>(code));
        EXPECT_GT(Ink_Count(static_cast<unsigned char>(code)), 0) << "'" << char(code) << "'";
        // Bit 0 stays clear as the gap between letters. The bar codes are outside this range,
        // since 219 fills its whole cell.
        for (int r = 0; r < 16; ++r) {
            EXPECT_EQ(glyph[r] & 0x01, 0) << "'" << char(code) << "' touches the next cell, row " << r;
        }
        // Rows 0, 1 and 15 stay empty so stacked console lines never run together.
        EXPECT_EQ(glyph[0] | glyph[1] | glyph[15], 0) << "'" << char(code) << "'";
    }
}

TEST(Console_Font, No_Two_Drawn_Glyphs_Are_Identical)
{
    std::vector<int> codes;
    for (int code = 33; code <= 126; ++code) codes.push_back(code);
    // The bar glyphs join the 94 printable ones, making 98 codes. Starting j at i + 1 compares
    // each pair once and no glyph with itself.
    for (int code : {176, 177, 178, 219}) codes.push_back(code);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        for (std::size_t j = i + 1; j < codes.size(); ++j) {
            EXPECT_NE(std::memcmp(Console_Glyph(static_cast<unsigned char>(codes[i])),
                                  Console_Glyph(static_cast<unsigned char>(codes[j])), 16),
                      0)
                << "codes " << codes[i] << " and " << codes[j];
        }
    }
}

// Mixed-case text only reads well if every letter sits on the same baseline.
TEST(Console_Font, Letters_And_Digits_Share_A_Baseline)
{
    // Rows count from 0 at the top, so capitals and digits fill rows 3 to 12, ten rows high.
    constexpr int baseline = 12;
    for (const char* set : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789"}) {
        for (const char* p = set; *p; ++p) {
            auto code = static_cast<unsigned char>(*p);
            EXPECT_EQ(Top_Row(code), 3) << "'" << *p << "'";
            EXPECT_EQ(Bottom_Row(code), baseline) << "'" << *p << "'";
        }
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        bool descends = std::strchr("gjpqy", c) != nullptr;
        auto code = static_cast<unsigned char>(c);
        // A descender must end below row 12, and the spacing test keeps row 15 empty, which leaves
        // row 13 or 14. Top rows are not checked here because lowercase heights differ.
        if (descends) {
            EXPECT_GT(Bottom_Row(code), baseline) << "'" << c << "'";
        } else {
            EXPECT_EQ(Bottom_Row(code), baseline) << "'" << c << "'";
        }
    }
}

TEST(Console_Font, Bar_Glyphs_Step_Up_In_Density)
{
    EXPECT_EQ(Ink_Count(176), 128 / 4);
    EXPECT_EQ(Ink_Count(177), 128 / 2);
    EXPECT_EQ(Ink_Count(178), 128 * 3 / 4);
    EXPECT_EQ(Ink_Count(219), 128);
}
