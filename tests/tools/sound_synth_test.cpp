// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound_synth.h"

namespace {

std::uint32_t U32_At(const std::vector<unsigned char>& b, std::size_t at) {
    // The bytes promote to int, so the top one is widened to unsigned first; a value of 0x80 or
    // more shifted by 24 would not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint32_t U16_At(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}
std::string Tag_At(const std::vector<unsigned char>& b, std::size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

TEST(SoundSynth, TinySoundGivesExactWavHeaderAndLittleEndianSamples) {
    // The loudest input, -1.0, is scaled to -29204, and the rest follow in proportion: 0.5 gives
    // 14602 and 0.25 gives 7301. Zero fade lengths leave the samples otherwise untouched.
    const std::vector<std::int16_t> samples = Finish_Sound({0.0, 0.5, -1.0, 0.25, 0.0}, 0, 0);
    ASSERT_EQ(samples, (std::vector<std::int16_t>{0, 14602, -29204, 7301, 0}));

    const std::vector<unsigned char> wav = Encode_Wav(samples, Sound_Rate);
    ASSERT_EQ(wav.size(), 44u + 10u);
    EXPECT_EQ(Tag_At(wav, 0), "RIFF");
    // The file is 54 bytes long, and the tag and this size field take the first 8, leaving 46.
    EXPECT_EQ(U32_At(wav, 4), 36u + 10u);  // everything after this field
    EXPECT_EQ(Tag_At(wav, 8), "WAVE");
    EXPECT_EQ(Tag_At(wav, 12), "fmt ");
    EXPECT_EQ(U32_At(wav, 16), 16u);       // format chunk size
    EXPECT_EQ(U16_At(wav, 20), 1u);        // PCM
    EXPECT_EQ(U16_At(wav, 22), 1u);        // mono
    EXPECT_EQ(U32_At(wav, 24), 22050u);    // sample rate
    // 22050 samples a second at 2 bytes each, for one channel.
    EXPECT_EQ(U32_At(wav, 28), 44100u);    // bytes per second
    EXPECT_EQ(U16_At(wav, 32), 2u);        // block align
    EXPECT_EQ(U16_At(wav, 34), 16u);       // bits per sample
    EXPECT_EQ(Tag_At(wav, 36), "data");
    EXPECT_EQ(U32_At(wav, 40), 10u);
    const std::vector<unsigned char> data(wav.begin() + 44, wav.end());
    // 14602 = 0x390A, -29204 = 0x8DEC, 7301 = 0x1C85
    EXPECT_EQ(data, (std::vector<unsigned char>{0, 0, 0x0A, 0x39, 0xEC, 0x8D, 0x85, 0x1C, 0, 0}));
}

TEST(SoundSynth, FinishScalesToPeakAndFadesToExactZero) {
    // A quiet constant input shows the scaling and the fades apart: samples 10 to 79 must sit at
    // full level, with a 10-sample fade before them and a 20-sample fade after.
    const std::vector<std::int16_t> s = Finish_Sound(std::vector<double>(100, -0.01), 10, 20);
    ASSERT_EQ(s.size(), 100u);
    EXPECT_EQ(s.front(), 0);
    EXPECT_EQ(s.back(), 0);
    for (std::size_t i = 10; i < 80; ++i) ASSERT_EQ(s[i], -Sound_Peak) << i;
    // The samples are negative, so growing louder means falling in value, and dying away means
    // rising towards zero.
    for (std::size_t i = 1; i < 10; ++i) EXPECT_LT(s[i], s[i - 1]) << i;   // growing louder
    for (std::size_t i = 81; i < 100; ++i) EXPECT_GT(s[i], s[i - 1]) << i; // dying away

    // Silence stays silent; fades longer than the sound are cut to it.
    EXPECT_EQ(Finish_Sound(std::vector<double>(8, 0.0), 3, 3), std::vector<std::int16_t>(8, 0));
    // Each fade asks for 50 samples where there are 3, yet both ends must still reach zero.
    const std::vector<std::int16_t> short_one = Finish_Sound({1.0, 1.0, 1.0}, 50, 50);
    EXPECT_EQ(short_one.front(), 0);
    EXPECT_EQ(short_one.back(), 0);
}

TEST(SoundSynth, GeneratorAndMathsMatchTheirDefinitions) {
    // Exact values pin the sequence, since a changed shift would alter sounds built from it. From
    // 1, the shift by 13 gives 8193, the shift right by 17 changes nothing, and the shift by 5
    // gives 270369.
    Xorshift32 rng(1);
    EXPECT_EQ(rng.Next(), 270369u);
    EXPECT_EQ(rng.Next(), 67634689u);
    EXPECT_EQ(rng.Next(), 2647435461u);
    Xorshift32 zero(0);  // a zero state would stay zero for ever
    EXPECT_NE(zero.Next(), 0u);

    // Covers about -4.95 to 4.95 cycles, so negative angles and several whole turns are tried, and
    // exponents from -20 to 20. Exp is checked as a ratio because its results run from about 2e-9
    // to 5e8, where one absolute tolerance could not suit both ends.
    for (int i = -400; i <= 400; ++i) {
        const double cycles = i * 0.01237;
        ASSERT_NEAR(Sine_Cycles(cycles), std::sin(2.0 * 3.14159265358979323846 * cycles), 1e-9) << cycles;
        const double x = i * 0.05;
        ASSERT_NEAR(Exp(x) / std::exp(x), 1.0, 1e-12) << x;
    }
}

TEST(SoundSynth, EightEffectsInSlotOrderFinishedAndRepeatable) {
    struct Expect {
        const char* name;
        double min_seconds, max_seconds;
    };
    const Expect table[] = {
        {"BOOM.WAV", 0.6, 1.6},     {"BOOM2.WAV", 0.6, 1.6},   {"BOOM3.WAV", 0.6, 1.6},
        {"BOOM4.WAV", 1.2, 1.6},    {"ASHIELD.WAV", 0.6, 0.8}, {"TELEPORT.WAV", 0.7, 0.9},
        {"TICK.WAV", 0.05, 0.1},    {"FAILB.WAV", 0.8, 1.2},
    };
    const std::vector<Sound_Effect> effects = Make_Sound_Effects();
    // This has to stop the test on a mismatch, because the loop uses the same index for the
    // effects and the table.
    ASSERT_EQ(effects.size(), std::size(table));
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const Sound_Effect& e = effects[i];
        SCOPED_TRACE(e.file_name);
        EXPECT_EQ(e.file_name, table[i].name);
        // Sample count over rate: at 22050 a second, the 0.05 s minimum for TICK.WAV is about 1103
        // samples, well above the 22 in the tail check.
        const double seconds = static_cast<double>(e.samples.size()) / Sound_Rate;
        EXPECT_GE(seconds, table[i].min_seconds);
        EXPECT_LE(seconds, table[i].max_seconds);
        EXPECT_EQ(e.samples.front(), 0);
        EXPECT_EQ(e.samples.back(), 0);
        int peak = 0;
        // Widening to int first gives even -32768 a positive magnitude, which 16 bits cannot hold.
        for (std::int16_t v : e.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_EQ(peak, Sound_Peak);
        // The last millisecond is all but silent: no click when the sound stops.
        for (std::size_t j = e.samples.size() - 22; j < e.samples.size(); ++j)
            EXPECT_LT(std::abs(e.samples[j]), Sound_Peak / 100) << j;
    }
    // The big one outlasts the other explosions.
    for (int i = 0; i < 3; ++i) EXPECT_GT(effects[3].samples.size(), effects[i].samples.size());

    // A second call must reproduce the same samples, so no generator state may carry over from the
    // first.
    const std::vector<Sound_Effect> again = Make_Sound_Effects();
    for (std::size_t i = 0; i < effects.size(); ++i)
        EXPECT_EQ(again[i].samples, effects[i].samples) << effects[i].file_name;
}

}  // namespace
