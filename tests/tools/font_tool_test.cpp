/*
 * Feeds small text drawings of 5 by 5 glyphs to Encode_Font_Art and checks the bytes or the error
 * it hands back. Accepted text becomes 51-byte records, a character code followed by 25 two-byte
 * cells, with one zero byte after the last record. Good input goes through a helper that shows the
 * encoder's own error when it fails. Refused input comes from a table pairing each text with a
 * fragment its error must contain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font_art.h"

namespace {

// A refusal here is recorded without ending the test, so callers check the size or whole content
// of the result before indexing into it.
std::vector<unsigned char> Encode_Ok(const std::string& text) {
    std::vector<unsigned char> out;
    std::string error;
    EXPECT_TRUE(Encode_Font_Art(text, out, error)) << error;
    return out;
}

// An asymmetric glyph, so swapping rows for columns or flipping either way
// changes the bytes.
TEST(FontArt, OneGlyphGivesOneColumnMajorRecordAndTerminator) {
    // A leading # means a comment outside a glyph but an inked cell inside one. The last row also
    // carries trailing spaces, which must be ignored.
    const std::string text =
        "# comment\n"
        "\n"
        "char F\r\n"  // DOS line end on purpose
        "##...\n"
        "#....\n"
        "....#\n"
        ".....\n"
        "...##   \n";
    // Columns left to right, each listing rows top to bottom.
    const int cells[5][5] = {
        {1, 1, 0, 0, 0},
        {1, 0, 0, 0, 0},
        {0, 0, 0, 0, 0},
        {0, 0, 0, 0, 1},
        {0, 0, 1, 0, 1},
    };
    // One code byte plus 25 cells of two bytes, the cell value and then a zero, makes 51.
    std::vector<unsigned char> expected{'F'};
    for (const auto& column : cells)
        for (int v : column) {
            expected.push_back(static_cast<unsigned char>(v));
            expected.push_back(0);
        }
    expected.push_back(0);
    ASSERT_EQ(expected.size(), 51u + 1u);
    EXPECT_EQ(Encode_Ok(text), expected);
}

TEST(FontArt, RecordsAscendAndLowercaseCopiesCapital) {
    const std::string dot = ".....\n.....\n.....\n.....\n..#..\n";
    const std::string bar = "#####\n.....\n.....\n.....\n.....\n";
    // The glyphs are given as 65, 32, 35, 46 but must come out in ascending code order, with the
    // copied 'a' (97) last.
    const std::string text = "lowercase-copies-capitals\n"
                             "char A\n" + bar +
                             "code 32\n" + dot +  // named by number
                             "char #\n" + dot +   // '#' and '.' are nameable
                             "char .\n" + dot +
                             "require 32 32\n";
    const std::vector<unsigned char> out = Encode_Ok(text);
    ASSERT_EQ(out.size(), 5u * 51u + 1u);
    const unsigned char order[] = {' ', '#', '.', 'A', 'a'};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(out[i * 51], order[i]) << i;
    // Compares the cells of 'A', bytes 154 to 203, with those of 'a' from 205 on. The code bytes
    // at 153 and 204 are skipped because they differ.
    EXPECT_TRUE(std::equal(out.begin() + 3 * 51 + 1, out.begin() + 4 * 51,
                           out.begin() + 4 * 51 + 1));
    EXPECT_EQ(out.back(), 0);
}

TEST(FontArt, MalformedInputIsRefusedWithLineNumber) {
    const std::string ok = ".....\n.....\n.....\n.....\n.....\n";
    struct Case {
        const char* what;
        std::string text;
        const char* expect;  // must appear in the error
    };
    const Case cases[] = {
        {"row too wide", "char A\n......\n.....\n.....\n.....\n.....\n", "line 2:"},
        {"row too narrow", "char A\n.....\n.....\n....\n.....\n.....\n", "line 4:"},
        {"indented row", "char A\n.....\n .....\n.....\n.....\n.....\n", "line 3:"},
        {"bad cell", "char A\n.....\n.....\n.....\n..x..\n.....\n", "line 5:"},
        {"rows end at eof", "char A\n.....\n.....\n", "only 2 of 5"},
        {"rows cut by glyph", "char A\n.....\nchar B\n" + ok, "line 3:"},
        {"blank inside glyph", "char A\n.....\n\n.....\n.....\n.....\n", "only 1 of 5"},
        {"sixth row", "char A\n" + ok + ".....\n", "line 7:"},
        {"duplicate", "char A\n" + ok + "code 65\n" + ok, "line 7:"},
        {"unknown directive", "glyph A\n" + ok, "line 1:"},
        {"char needs one", "char AB\n" + ok, "line 1:"},
        {"code range", "code 0\n" + ok, "line 1:"},
        {"code garbage", "code 6x\n" + ok, "line 1:"},
        {"required missing", "char A\n" + ok + "require 65 66\n", "'B'"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out;
        std::string error;
        EXPECT_FALSE(Encode_Font_Art(c.text, out, error)) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos)
            << c.what << ": got \"" << error << "\"";
        // A refusal must leave no partial records behind, even when the fault comes after a
        // complete glyph.
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

}  // namespace
