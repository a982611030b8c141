// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tank_art.h"

namespace {

const std::string kBlank = "..........\n";

// A picture of one look: every row blank except the ones given.
std::string Picture(int look, int pixel_row, const std::string& row, int other_row = -1,
                    const std::string& other = "") {
    std::string text = "look " + std::to_string(look) + "\n";
    for (int r = 0; r < 10; ++r)
        text += r == pixel_row ? row + "\n" : r == other_row ? other + "\n" : kBlank;
    return text;
}

// Four looks with only their pivot pixel set, in colour 'A'.
std::string Pivots_Only() {
    return Picture(1, 3, ".....A....") + Picture(2, 3, "......A...") + Picture(3, 3, ".....A....") +
           Picture(4, 3, "......A...");
}

std::vector<unsigned char> Encode_Ok(const std::string& text) {
    std::vector<unsigned char> out;
    std::string error;
    EXPECT_TRUE(Encode_Tank_Art(text, out, error)) << error;
    return out;
}

// Word w (1-based) of block b (0..7: look 1 image, look 1 mask, look 2 image, ...).
std::size_t Byte_Of(int block, int word) { return static_cast<std::size_t>(block * 104 + (word - 1) * 2); }

}  // namespace

// Look 1 has an asymmetric pair of pixels, so a row/column swap or a mirror changes the bytes.
TEST(TankArt, EncodesImageAndMaskBlocksPerLook) {
    const std::string text =
        "# comment\n"
        "colour A 40\r\n"  // DOS line end on purpose
        "colour b 24\n"
        "\n" +
        Picture(1, 3, ".....A...b   ", 0, "A.........") +  // trailing blanks are forgiven
        Picture(2, 3, "......A...") + Picture(3, 3, ".....A....") + Picture(4, 9, "bbbbbbbbbb", 3, "......b...");
    const std::vector<unsigned char> out = Encode_Ok(text);
    ASSERT_EQ(out.size(), 832u);

    std::vector<unsigned char> expected;
    auto block = [&](const std::vector<std::pair<int, int>>& pixels, bool mask, int colour_of_pixels,
                     std::vector<std::pair<int, int>> second = {}, int second_colour = 0) {
        const std::size_t start = expected.size();
        expected.insert(expected.end(), {80, 0, 10, 0});
        expected.insert(expected.end(), 100, mask ? 255 : 0);
        for (auto [x, y] : pixels) expected[start + 4 + static_cast<std::size_t>(y * 10 + x)] = mask ? 0 : colour_of_pixels;
        for (auto [x, y] : second) expected[start + 4 + static_cast<std::size_t>(y * 10 + x)] = mask ? 0 : second_colour;
    };
    block({{5, 3}, {0, 0}}, false, 40, {{9, 3}}, 24);
    block({{5, 3}, {0, 0}, {9, 3}}, true, 0);
    block({{6, 3}}, false, 40);
    block({{6, 3}}, true, 0);
    block({{5, 3}}, false, 40);
    block({{5, 3}}, true, 0);
    std::vector<std::pair<int, int>> track{{6, 3}};
    for (int x = 0; x < 10; ++x) track.push_back({x, 9});
    block(track, false, 24);
    block(track, true, 0);
    EXPECT_EQ(out, expected);

    // Spot checks of the word layout: the header words, then pixel (0, 0) in the low byte and
    // pixel (1, 0) in the high byte of word 3.
    EXPECT_EQ(out[Byte_Of(0, 1)], 80);
    EXPECT_EQ(out[Byte_Of(1, 2)], 10);
    EXPECT_EQ(out[Byte_Of(0, 3)], 40);
    EXPECT_EQ(out[Byte_Of(0, 3) + 1], 0);
    EXPECT_EQ(out[Byte_Of(1, 3)], 0);
    EXPECT_EQ(out[Byte_Of(1, 3) + 1], 255);
}

TEST(TankArt, RefusesMalformedArt) {
    const std::string a = "colour A 40\n";
    const struct {
        std::string text;
        int line;
        std::string message;
    } cases[] = {
        {a + "shade A 3\n", 2, "unknown directive 'shade'"},
        {"colour AB 40\n", 1, "'colour' needs a character"},
        {"colour # 40\n", 1, "must be a letter or a digit"},
        {"colour A 256\n", 1, "from 0 to 255"},
        {"colour A 255\n", 1, "colour 255 is sky"},
        {"colour A 2\n", 1, "colour 2 is land"},
        {"colour A 0\n", 1, "transparent"},
        {"colour A 21\n", 1, "shield ring"},
        {"colour A 150\n", 1, "aiming barrel"},
        {a + "colour A 41\n", 2, "already defined on line 1"},
        {a + "look 5\n", 2, "'look' needs a number from 1 to 4"},
        {a + Picture(1, 3, ".....B...."), 6, "'B' is not a defined colour"},
        {a + Picture(1, 3, ".....A...."), 12, "look 2 is missing"},
        {a + Pivots_Only() + Picture(3, 3, ".....A...."), 46, "duplicate look 3 (first on line 24)"},
        {a + "look 1\n" + kBlank + kBlank + kBlank + kBlank + kBlank, 7, "only 5 of 10 rows"},
        {a + Picture(1, 3, ".....A..."), 6, "9 columns wide, expected 10"},
        {a + "look 1\n" + kBlank + kBlank + "\n", 5, "only 2 of 10 rows"},
        {a + Picture(1, 3, "....A....."), 2, "no pixel at its barrel pivot (5, 3)"},
        {a + Picture(1, 3, ".....A....") + Picture(2, 3, ".....A...."), 13, "look 2 has no pixel at its barrel pivot (6, 3)"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> out{1, 2, 3};
        std::string error;
        EXPECT_FALSE(Encode_Tank_Art(c.text, out, error)) << c.text;
        EXPECT_TRUE(out.empty()) << c.text;
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The same art with all four looks is accepted.
    EXPECT_EQ(Encode_Ok(a + Pivots_Only()).size(), 832u);
}
