// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "mod_writer.h"
#include "music_samples.h"
#include "songs.h"

namespace {

int Word_At(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] << 8 | bytes[at + 1]; }

// One looped sample of 600 bytes (300 words, so the high byte of the length is not zero),
// one pattern, played twice.
Mod_Module Tiny_Module() {
    Mod_Module m;
    m.name = "tiny";
    Mod_Sample s;
    s.name = "beep";
    s.data.assign(600, 0);
    s.data[599] = -5;
    s.finetune = -1;
    s.volume = 40;
    s.loop_start = 512;
    s.loop_length = 88;
    m.samples.push_back(s);
    m.patterns.resize(1);
    m.order = {0, 0};
    return m;
}

}  // namespace

TEST(ModWriter, HeaderLayout) {
    const std::vector<std::uint8_t> bytes = Write_Module(Tiny_Module());
    ASSERT_EQ(bytes.size(), 1084u + 1024u + 600u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), std::string("tiny\0", 5));
    EXPECT_EQ(bytes[19], 0);
    // Sample 1's header from offset 20: name, then words in big-endian order.
    EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 24), "beep");
    EXPECT_EQ(bytes[41], 0);
    EXPECT_EQ(Word_At(bytes, 42), 300);
    EXPECT_EQ(bytes[44], 0x0F);  // finetune -1 as a signed nibble
    EXPECT_EQ(bytes[45], 40);
    EXPECT_EQ(Word_At(bytes, 46), 256);
    EXPECT_EQ(Word_At(bytes, 48), 44);
    // An unused sample: empty, and "no loop" is a repeat of one word.
    EXPECT_EQ(Word_At(bytes, 50 + 22), 0);
    EXPECT_EQ(Word_At(bytes, 50 + 28), 1);
    EXPECT_EQ(bytes[950], 2);
    EXPECT_EQ(bytes[951], 127);
    EXPECT_EQ(bytes[952], 0);
    EXPECT_EQ(bytes[953], 0);
    EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
    EXPECT_EQ(static_cast<std::int8_t>(bytes.back()), -5);  // sample data after the pattern
}

TEST(ModWriter, CellBytesAndWhereTheyGo) {
    // Sample 0x1A splits into its high nibble before the period and its low one before the effect.
    const Mod_Cell cell{0x1A, 428, 0xC, 0x20};
    const std::array<std::uint8_t, 4> expected{0x11, 0xAC, 0xAC, 0x20};
    EXPECT_EQ(Encode_Cell(cell), expected);

    Mod_Module m = Tiny_Module();
    m.samples.resize(26, m.samples[0]);
    m.patterns[0][5][2] = cell;  // row 5, channel 3
    const std::vector<std::uint8_t> bytes = Write_Module(m);
    const std::size_t at = 1084 + 5 * 16 + 2 * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + at, bytes.begin() + at + 4),
              std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST(ModWriter, PeriodTable) {
    const struct {
        int octave, semitone, period;
    } cases[] = {{1, 0, 856}, {1, 11, 453}, {2, 0, 428}, {2, 9, 254}, {3, 0, 214}, {3, 11, 113}};
    for (const auto& c : cases) EXPECT_EQ(Amiga_Period(c.octave, c.semitone), c.period) << c.octave << " " << c.semitone;
    EXPECT_THROW(Amiga_Period(4, 0), std::invalid_argument);
    EXPECT_THROW(Amiga_Period(0, 11), std::invalid_argument);
}

TEST(ModWriter, RejectsWhatTheFormatCannotHold) {
    const struct {
        const char* what;
        void (*spoil)(Mod_Module&);
    } cases[] = {
        {"odd sample length", [](Mod_Module& m) { m.samples[0].data.push_back(0); }},
        {"loop past the end", [](Mod_Module& m) { m.samples[0].loop_start = 520; }},
        {"odd loop start", [](Mod_Module& m) { m.samples[0].loop_start = 511; }},
        {"volume over 64", [](Mod_Module& m) { m.samples[0].volume = 65; }},
        {"order entry without a pattern", [](Mod_Module& m) { m.order.push_back(1); }},
        {"pattern past the highest entry", [](Mod_Module& m) { m.patterns.resize(2); }},
        {"empty order table", [](Mod_Module& m) { m.order.clear(); }},
        {"cell naming a missing sample", [](Mod_Module& m) { m.patterns[0][0][0].sample = 2; }},
        {"32 samples", [](Mod_Module& m) { m.samples.resize(32, m.samples[0]); }},
    };
    for (const auto& c : cases) {
        Mod_Module m = Tiny_Module();
        c.spoil(m);
        EXPECT_THROW(Write_Module(m), std::invalid_argument) << c.what;
    }
}

TEST(ModWriter, SongSecondsFollowSpeedTempoAndBreaks) {
    Mod_Module m = Tiny_Module();
    EXPECT_NEAR(Song_Seconds(m), 2 * 64 * 6 * 2.5 / 125, 1e-9);  // the defaults
    m.patterns[0][0][1] = {0, 0, 0xF, 3};
    m.patterns[0][0][3] = {0, 0, 0xF, 150};
    EXPECT_NEAR(Song_Seconds(m), 2 * 64 * 3 * 2.5 / 150, 1e-9);
    // Breaking after row 31 into row 0 of the next entry halves both passes.
    m.patterns[0][31][0] = {0, 0, 0xD, 0x00};
    EXPECT_NEAR(Song_Seconds(m), 2 * 32 * 3 * 2.5 / 150, 1e-9);
}

// Every loop starts at an upward zero crossing and its end runs into its start no more
// steeply than the sound inside it; a sample that plays once starts with a silent word.
TEST(MusicSamples, LoopsJoinWithoutClicks) {
    const std::vector<Mod_Sample> bank = Make_Instrument_Bank();
    ASSERT_EQ(bank.size(), static_cast<std::size_t>(kInstrumentCount));
    for (const Mod_Sample& s : bank) {
        SCOPED_TRACE(s.name);
        if (s.loop_length == 0) {
            EXPECT_EQ(s.data[0], 0);
            EXPECT_EQ(s.data[1], 0);
            continue;
        }
        const std::size_t start = s.loop_start, end = s.loop_start + s.loop_length;
        EXPECT_EQ(end, s.data.size());
        EXPECT_LE(std::abs(s.data[start]), 1);
        EXPECT_GE(s.data[start + 1], s.data[start]);
        int steepest = 0;
        for (std::size_t i = start + 1; i < end; ++i) steepest = std::max(steepest, std::abs(s.data[i] - s.data[i - 1]));
        EXPECT_LE(std::abs(s.data[start] - s.data[end - 1]), steepest);
    }
}

// The three tunes: each writes, plays for over a minute before it comes round again, sets
// its own tempo on its first row and stays well under 200 KB.
TEST(Songs, AreLongEnoughAndDiffer) {
    int tempos[kSongCount + 1] = {};
    for (int n = 1; n <= kSongCount; ++n) {
        SCOPED_TRACE(n);
        const Mod_Module m = Make_Song(n);
        EXPECT_GE(Song_Seconds(m), 60.0);
        EXPECT_LT(Write_Module(m).size(), 100u * 1024u);
        for (const Mod_Cell& cell : m.patterns[m.order[0]][0])
            if (cell.effect == 0xF && cell.param >= 32) tempos[n] = cell.param;
        EXPECT_NE(tempos[n], 0);
        for (int earlier = 1; earlier < n; ++earlier) EXPECT_NE(tempos[n], tempos[earlier]);
    }
    EXPECT_THROW(Make_Song(kSongCount + 1), std::invalid_argument);
    EXPECT_EQ(Song_File_Name(2), "MUS2.MOD");
}
