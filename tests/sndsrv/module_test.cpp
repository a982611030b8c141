// SPDX-License-Identifier: GPL-2.0-or-later
// The sound server's module player as pure code: our songs' lengths against the writer's own
// reckoning, what each effect does to a note tick by tick, and damaged files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mod_writer.h"
#include "sndsrv/module.h"
#include "songs.h"

namespace {

constexpr int Rate = 44100;
constexpr double Amiga_Clock = 3546894.6;

Module Parsed(std::vector<std::uint8_t> bytes) {
  std::string why;
  auto module = Parse_Module(std::move(bytes), why);
  if (!module) ADD_FAILURE() << "refused: " << why;
  return module ? std::move(*module) : Module{};
}

// Plays until the player starts over once more (looping) or finishes (once), 64 frames at a
// time: how long that took, and the RMS of the left side meanwhile.
struct Pass {
  double seconds = 0;
  double rms = 0;
};
Pass Play_Through(Module_Player& player, bool loop) {
  std::vector<std::int32_t> mix(128);
  const int passes = player.Passes();
  long frames = 0;
  double sum = 0;
  while (loop ? player.Passes() == passes : !player.Finished()) {
    std::fill(mix.begin(), mix.end(), 0);
    player.Mix(mix.data(), 64);
    for (int i = 0; i < 64; ++i) sum += static_cast<double>(mix[2 * i]) * mix[2 * i];
    frames += 64;
    if (frames > 600L * Rate) break;  // ten minutes: it would never start over
  }
  return {static_cast<double>(frames) / Rate, std::sqrt(sum / std::max(frames, 1L))};
}

// A song that breaks out of patterns early and changes speed and tempo as it goes.
Mod_Module Breaking_Song() {
  Mod_Module m;
  Mod_Sample s;
  s.data.assign(64, 0);
  for (int i = 0; i < 64; ++i) s.data[i] = static_cast<std::int8_t>(std::lround(90 * std::sin(2 * M_PI * i / 32)));
  s.loop_length = 64;
  m.samples.push_back(s);
  m.patterns.resize(2);
  m.patterns[0][0][0] = {1, 428, 0xF, 3};
  m.patterns[0][0][1] = {0, 0, 0xF, 160};
  m.patterns[0][10][2] = {0, 0, 0xD, 0x05};  // to row 5 of the next position
  m.patterns[1][20][3] = {0, 0, 0xF, 9};
  m.patterns[1][30][0] = {0, 0, 0xF, 90};
  m.patterns[1][40][1] = {0, 0, 0xD, 0x00};
  m.order = {0, 1, 1};
  return m;
}

// A song that skips a position, loops rows and holds one, each tick 0.02 s (speed 1, tempo 125):
// rows 0..9 of pattern 0 with rows 3..5 twice more (E62) and row 8 three ticks more (EE3),
// 19 ticks; then B02 skips position 1 for rows 0..2 of pattern 2, whose D00 ends the song.
// 22 ticks, 0.44 s.
Mod_Module Jumping_Song() {
  Mod_Module m = Breaking_Song();
  m.patterns.assign(3, Mod_Pattern{});
  m.patterns[0][0][0] = {1, 428, 0xF, 1};
  m.patterns[0][0][1] = {0, 0, 0xF, 125};
  m.patterns[0][3][2] = {0, 0, 0xE, 0x60};
  m.patterns[0][5][2] = {0, 0, 0xE, 0x62};
  m.patterns[0][8][3] = {0, 0, 0xE, 0xE3};
  m.patterns[0][9][3] = {0, 0, 0xB, 2};
  m.patterns[2][2][1] = {0, 0, 0xD, 0};
  m.order = {0, 1, 2};
  return m;
}

TEST(ModulePlayer, EachSongPlaysItsLengthThenStartsOverOrEnds) {
  struct Song {
    std::string name;
    Mod_Module module;
    double seconds;
  };
  std::vector<Song> songs;
  for (int n = 1; n <= kSongCount; ++n) songs.push_back({Song_File_Name(n), Make_Song(n), Song_Seconds(Make_Song(n))});
  songs.push_back({"breaks and tempo changes", Breaking_Song(), Song_Seconds(Breaking_Song())});
  songs.push_back({"a jump, a loop of rows, a row held", Jumping_Song(), 0.44});
  for (const auto& [name, song, expected] : songs) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = Write_Module(song);
    Module_Player looping(Parsed(bytes), Rate, true);
    const Pass first = Play_Through(looping, true);
    const double tick = 2.5 / looping.Tempo();
    EXPECT_NEAR(first.seconds, expected, tick);
    EXPECT_GT(first.rms, 1000) << "heard";
    // Looping, it goes on from the start: heard again, and a whole second pass as long.
    const Pass second = Play_Through(looping, true);
    EXPECT_NEAR(second.seconds, expected, tick);
    EXPECT_GT(second.rms, 1000);

    Module_Player once(Parsed(bytes), Rate, false);
    EXPECT_NEAR(Play_Through(once, false).seconds, expected, tick);
    std::vector<std::int32_t> after(2 * 4096, 0);
    once.Mix(after.data(), 4096);
    EXPECT_EQ(std::count(after.begin(), after.end(), 0), 8192) << "nothing after the end";
  }
}

// A sine of 16 bytes a cycle, `bytes` long, its amplitude falling from `from` to `to`.
Mod_Sample Sine_Sample(std::size_t bytes, double from, double to, int cycle = 16) {
  Mod_Sample s;
  for (std::size_t k = 0; k < bytes; ++k) {
    const double amplitude = from + (to - from) * static_cast<double>(k) / static_cast<double>(bytes);
    s.data.push_back(
        static_cast<std::int8_t>(std::lround(amplitude * std::sin(2 * M_PI * static_cast<double>(k) / cycle))));
  }
  return s;
}

struct Placed_Cell {
  int pattern, row, channel;
  Mod_Cell cell;
};
// The cells on `order`'s patterns, at speed 6 and tempo 32 (set on row 0 of the first, channels
// 1 and 2), so that each tick is long enough to measure its pitch and loudness. Samples, each
// at volume 64 unless told:
//   1  the sine at 100, looped (a cycle of 16 bytes sounds at the note's own period)
//   2  the same at finetune +4
//   3  the same at volume 32
//   4  the sine falling from 120 to 0 over 8192 bytes, once: its loudness tells where it plays
//   5  a sine of 8 bytes a cycle, looped, at volume 48: it sounds at half the note's period
//   6  the sine, 512 bytes once: over within a tick at C-2
//   7  the sine, 4856 bytes looped whole: at C-2 its loop ends halfway through tick 7
std::vector<std::uint8_t> Fixture_Module(const std::vector<Placed_Cell>& cells, const std::vector<int>& order = {0}) {
  Mod_Module m;
  for (int i = 0; i < 3; ++i) {
    Mod_Sample s = Sine_Sample(16, 100, 100);
    s.loop_length = 16;
    s.finetune = i == 1 ? 4 : 0;
    s.volume = i == 2 ? 32 : 64;
    m.samples.push_back(s);
  }
  m.samples.push_back(Sine_Sample(8192, 120, 0));
  Mod_Sample fast = Sine_Sample(8, 100, 100, 8);
  fast.loop_length = 8;
  fast.volume = 48;
  m.samples.push_back(fast);
  m.samples.push_back(Sine_Sample(512, 100, 100));
  Mod_Sample whole = Sine_Sample(4856, 100, 100);
  whole.loop_length = 4856;
  m.samples.push_back(whole);
  m.patterns.resize(static_cast<std::size_t>(*std::max_element(order.begin(), order.end()) + 1));
  m.patterns[order[0]][0][1] = {0, 0, 0xF, 6};
  m.patterns[order[0]][0][2] = {0, 0, 0xF, 32};
  for (const Placed_Cell& c : cells) m.patterns[c.pattern][c.row][c.channel] = c.cell;
  m.order = order;
  return Write_Module(m);
}
// Channel 0 plays `first` and `second` on rows 0 and 1.
std::vector<std::uint8_t> Effect_Module(const Mod_Cell& first, const Mod_Cell& second) {
  return Fixture_Module({{0, 0, 0, first}, {0, 1, 0, second}});
}

struct Heard {
  int period = 0;  // 0: too quiet to tell
  int volume = 0;
};
// Channel 0 sounds on the left at 192/256: a byte of 100 at volume 64 comes out at 19200.
std::vector<Heard> Heard_Each_Tick(const std::vector<std::uint8_t>& bytes, int ticks) {
  Module_Player player(Parsed(bytes), Rate, true);
  const double tick = Rate * 2.5 / 32;
  std::vector<std::int32_t> mix(2 * static_cast<std::size_t>(tick * ticks + 100), 0);
  player.Mix(mix.data(), static_cast<int>(mix.size() / 2));
  std::vector<Heard> heard;
  for (int t = 0; t < ticks; ++t) {
    // The middle of the tick: the upward zero crossings, placed between frames, give the pitch.
    const int from = static_cast<int>(t * tick) + 200, to = static_cast<int>((t + 1) * tick) - 200;
    int peak = 0, crossings = 0;
    double first = 0, last = 0;
    for (int i = from; i < to; ++i) {
      const int before = mix[2 * (i - 1)], now = mix[2 * i];
      peak = std::max(peak, std::abs(now));
      if (before < 0 && now >= 0) {
        last = i - 1 + static_cast<double>(-before) / (now - before);
        if (crossings++ == 0) first = last;
      }
    }
    Heard h;
    h.volume = static_cast<int>(std::lround(peak * 64.0 / 19200));
    if (crossings > 2 && h.volume > 2) {
      h.period = static_cast<int>(std::lround(Amiga_Clock / ((crossings - 1) / (last - first) * Rate * 16)));
    }
    heard.push_back(h);
  }
  return heard;
}

// Runs of (value, ticks), one after the other.
std::vector<int> Runs(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> ticks;
  for (const auto& [value, count] : runs) ticks.insert(ticks.end(), static_cast<std::size_t>(count), value);
  return ticks;
}

// What channel 0 sounds like tick by tick against what it should: periods within one (none
// asked where it is 0 or past the list's end), volumes within one, a volume for every tick.
void Expect_Heard(const char* what, const std::vector<std::uint8_t>& module, const std::vector<int>& periods,
                  const std::vector<int>& volumes) {
  const int ticks = static_cast<int>(volumes.size());
  const std::vector<Heard> heard = Heard_Each_Tick(module, ticks);
  std::string told;
  for (const Heard& h : heard) told += " " + std::to_string(h.period) + "/" + std::to_string(h.volume);
  SCOPED_TRACE(std::string(what) + ": heard" + told);
  for (int t = 0; t < ticks; ++t) {
    const int period = t < static_cast<int>(periods.size()) ? periods[t] : 0;
    if (period != 0) {
      EXPECT_NEAR(heard[t].period, period, 1) << "tick " << t;
    }
    EXPECT_NEAR(heard[t].volume, volumes[t], 1) << "tick " << t;
  }
}

TEST(ModulePlayer, EffectsChangeTheNoteTickByTick) {
  const struct {
    const char* what;
    Mod_Cell first, second;
    std::vector<int> periods, volumes;  // for ticks 0..11; no period when silent
  } cases[] = {
      {"a note at the Amiga's pitch, held",
       {1, 428, 0, 0},
       {},
       {428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428},
       {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
      {"a sample finetuned half a semitone up",
       {2, 428, 0, 0},
       {},
       {416, 416, 416, 416, 416, 416, 416, 416, 416, 416, 416, 416},
       {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
      {"arpeggio 047: the root, the third, the fifth",
       {1, 428, 0x0, 0x47},
       {0, 0, 0x0, 0x47},
       {428, 339, 285, 428, 339, 285, 428, 339, 285, 428, 339, 285},
       {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
      {"volume C20, then a new note at the sample's own",
       {1, 428, 0xC, 0x20},
       {1, 428, 0, 0},
       {428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428},
       {32, 32, 32, 32, 32, 32, 64, 64, 64, 64, 64, 64}},
      {"volume slides A02 down, A30 up",
       {1, 428, 0xA, 0x02},
       {0, 0, 0xA, 0x30},
       {428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428},
       {64, 62, 60, 58, 56, 54, 54, 57, 60, 63, 64, 64}},
      {"slides 108 up, 210 down",
       {1, 428, 0x1, 0x08},
       {0, 0, 0x2, 0x10},
       {428, 420, 412, 404, 396, 388, 388, 404, 420, 436, 452, 468},
       {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
      {"tone portamento 330 to the next note, not past it",
       {1, 428, 0, 0},
       {0, 214, 0x3, 0x30},
       {428, 428, 428, 428, 428, 428, 428, 380, 332, 284, 236, 214},
       {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
      {"vibrato 48F, going on under 400",
       {1, 428, 0x4, 0x8F},
       {0, 0, 0x4, 0x00},
       {428, 428, 449, 457, 449, 428, 428, 407, 399, 407, 428, 449},
       {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
      {"tremolo 784 on a sample at volume 32",
       {3, 428, 0x7, 0x84},
       {0, 0, 0x7, 0x00},
       {428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428},
       {32, 32, 43, 47, 43, 32, 32, 21, 17, 21, 32, 43}},
      {"fine slides E12 up, E21 down",
       {1, 428, 0xE, 0x12},
       {0, 0, 0xE, 0x21},
       {426, 426, 426, 426, 426, 426, 427, 427, 427, 427, 427, 427},
       {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
      {"fine volume EB4 down, EA2 up",
       {1, 428, 0xE, 0xB4},
       {0, 0, 0xE, 0xA2},
       {428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428},
       {60, 60, 60, 60, 60, 60, 62, 62, 62, 62, 62, 62}},
      {"note cut EC3", {1, 428, 0xE, 0xC3}, {}, {428, 428, 428}, {64, 64, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"note delay ED2",
       {1, 428, 0xE, 0xD2},
       {},
       {0, 0, 428, 428, 428, 428, 428, 428, 428, 428, 428, 428},
       {0, 0, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
  };
  for (const auto& c : cases) Expect_Heard(c.what, Effect_Module(c.first, c.second), c.periods, c.volumes);
}

// Rows of one channel as the trackers of the Amiga play them, where an easier reading of the
// format would differ: each case names the difference.
TEST(ModulePlayer, PlaysTheCornersOfTheFormatAsTheAmigaTrackerDoes) {
  auto at = [](int row, Mod_Cell cell) { return Placed_Cell{0, row, 0, cell}; };
  const struct {
    const char* what;
    std::vector<Placed_Cell> cells;
    std::vector<int> order;
    std::vector<int> periods, volumes;  // a tick each; no period where it cannot be told
  } cases[] = {
      {"E41 then vibrato 48F: the ramp lowers the pitch first",
       {at(0, {1, 428, 0xE, 0x41}), at(1, {0, 0, 0x4, 0x8F})},
       {0},
       {428, 428, 428, 428, 428, 428, 428, 428, 435, 443, 450, 399},
       Runs({{64, 12}})},
      {"E71 then tremolo 784: the ramp rises, then falls from the middle again",
       {at(0, {3, 428, 0xE, 0x71}), at(1, {0, 0, 0x7, 0x84}), at(2, {0, 0, 0x7, 0x00})},
       {0},
       Runs({{428, 18}}),
       {32, 32, 32, 32, 32, 32, 32, 32, 36, 40, 44, 32, 32, 28, 24, 20, 32, 36}},
      {"E71, vibrato 48F, tremolo 784: past the vibrato's middle the tremolo's ramp turns over",
       {at(0, {3, 428, 0xE, 0x71}), at(1, {0, 0, 0x4, 0x8F}), at(2, {0, 0, 0x7, 0x84})},
       {0},
       {428, 428, 428, 428, 428, 428, 428, 428, 449, 457, 449, 428, 428, 428, 428, 428, 428, 428},
       {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 47, 43, 39, 35, 17}},
      {"E92 on a row without a note strikes at tick 0 too",
       {at(0, {4, 428, 0, 0}), at(1, {0, 0, 0xE, 0x92})},
       {0},
       Runs({{428, 12}}),
       {76, 70, 64, 58, 52, 46, 76, 70, 76, 70, 76, 70}},
      {"a sample number alone: the short loop gives way to the new sample's at once",
       {at(0, {1, 428, 0, 0}), at(1, {5, 0, 0, 0})},
       {0},
       Runs({{428, 6}, {214, 6}}),
       Runs({{64, 6}, {48, 6}})},
      {"a sample number alone: a long loop plays to its end first, at the new volume",
       {at(0, {7, 428, 0, 0}), at(1, {5, 0, 0, 0})},
       {0},
       Runs({{428, 7}, {0, 1}, {214, 4}}),
       Runs({{64, 6}, {48, 6}})},
      {"a sample number alone after a sound that has ended: the new loop sounds",
       {at(0, {6, 428, 0, 0}), at(1, {1, 0, 0, 0})},
       {0},
       Runs({{428, 1}, {0, 5}, {428, 6}}),
       Runs({{64, 1}, {0, 5}, {64, 6}})},
      {"offsets 904 and 900 add up and stay for notes without a sample number",
       {at(0, {4, 428, 0x9, 0x04}), at(1, {0, 428, 0x9, 0x00}), at(2, {0, 428, 0, 0}), at(3, {4, 428, 0, 0})},
       {0},
       Runs({{428, 24}}),
       {67, 61, 54, 49, 43, 36, 57, 51, 45, 39, 33, 27, 57, 51, 45, 39, 33, 27, 76, 70, 64, 58, 52, 46}},
      {"an offset past the end silences its note and the next, until a sample number",
       {at(0, {4, 428, 0x9, 0xFF}), at(1, {0, 428, 0, 0}), at(2, {4, 428, 0, 0})},
       {0},
       Runs({{0, 12}, {428, 6}}),
       Runs({{0, 12}, {76, 1}, {70, 1}, {64, 1}, {58, 1}, {52, 1}, {46, 1}})},
      {"D then B on one row: B's position, from its top",
       {at(0, {1, 428, 0, 0}),
        {0, 1, 1, {0, 0, 0xD, 0x05}},
        {0, 1, 3, {0, 0, 0xB, 0x02}},
        {2, 0, 0, {1, 214, 0, 0}},
        {2, 5, 0, {1, 320, 0, 0}}},
       {0, 1, 2},
       Runs({{428, 12}, {214, 6}}),
       Runs({{64, 18}})},
      {"B then D on one row: B's position at D's row",
       {at(0, {1, 428, 0, 0}),
        {0, 1, 1, {0, 0, 0xB, 0x02}},
        {0, 1, 3, {0, 0, 0xD, 0x05}},
        {2, 0, 0, {1, 214, 0, 0}},
        {2, 5, 0, {1, 320, 0, 0}}},
       {0, 1, 2},
       Runs({{428, 12}, {320, 6}}),
       Runs({{64, 18}})},
      {"EE1 and EE2 on one row: the last holds it for two rows more",
       {at(0, {1, 428, 0, 0}), {0, 1, 1, {0, 0, 0xE, 0xE1}}, {0, 1, 3, {0, 0, 0xE, 0xE2}}, at(2, {1, 214, 0, 0})},
       {0},
       Runs({{428, 24}, {214, 6}}),
       Runs({{64, 30}})},
      {"E54 on a row without a note tunes the notes after it, until a sample number",
       {at(0, {1, 428, 0, 0}), at(1, {0, 0, 0xE, 0x54}), at(2, {0, 428, 0, 0}), at(3, {1, 428, 0, 0})},
       {0},
       Runs({{428, 12}, {416, 6}, {428, 6}}),
       Runs({{64, 24}})},
      {"ED3 with a sample number: its volume at once, its note at tick 3",
       {at(0, {1, 428, 0, 0}), at(1, {3, 320, 0xE, 0xD3})},
       {0},
       Runs({{428, 9}, {320, 3}}),
       Runs({{64, 6}, {32, 6}})},
      {"ED8, past the row's end: no note, but the next row has its pitch",
       {at(0, {1, 428, 0, 0}), at(1, {0, 320, 0xE, 0xD8}), at(2, {0, 0, 0, 0})},
       {0},
       Runs({{428, 12}, {320, 6}}),
       Runs({{64, 18}})},
  };
  for (const auto& c : cases) Expect_Heard(c.what, Fixture_Module(c.cells, c.order), c.periods, c.volumes);
}

// One pattern and one looped 64-byte sample: 1084 + 1024 + 64 bytes.
std::vector<std::uint8_t> Small_Module() {
  Mod_Module m;
  Mod_Sample s;
  for (int k = 0; k < 64; ++k)
    s.data.push_back(static_cast<std::int8_t>(std::lround(100 * std::sin(2 * M_PI * k / 16))));
  s.loop_length = 64;
  m.samples.push_back(s);
  m.patterns.resize(1);
  m.patterns[0][0][0] = {1, 428, 0, 0};
  m.order = {0};
  return Write_Module(m);
}

TEST(ModulePlayer, DamagedAndForeignFilesAreRefused) {
  using Bytes = std::vector<std::uint8_t>;
  const Bytes good = Small_Module();
  auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> values) {
    Bytes b = good;
    std::copy(values.begin(), values.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)); };
  const struct {
    const char* what;
    Bytes bytes;
    const char* why;
  } cases[] = {
      {"empty", {}, "too short to be a module"},
      {"cut short in the order table", cut(1000), "too short to be a module"},
      {"a tag we do not know", with(1080, {'W', 'A', 'V', 'E'}), "no tag we know"},
      {"an old 15-sample module, which has no tag", with(1080, {0, 0, 0, 0}), "no tag we know"},
      {"a song of no positions", with(950, {0}), "a song of 0 positions"},
      {"a song of 200 positions", with(950, {200}), "a song of 200 positions"},
      {"an order entry out of range", with(952 + 100, {200}), "position 100 names pattern 200"},
      {"an order entry past the patterns held", with(953, {5}), "its 6 patterns run past the end of the file"},
      {"cut short in the pattern", cut(1084 + 500), "its 1 patterns run past the end of the file"},
      {"cut short in the sample", cut(good.size() - 10), "sample 1 runs past the end of the file"},
      {"a sample longer than the file", with(20 + 30 + 22, {0xFF, 0xFF}), "sample 2 runs past the end of the file"},
      {"eight channels claimed, four held", with(1080, {'8', 'C', 'H', 'N'}), "patterns run past the end"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(Parse_Module(c.bytes, why)) << c.what;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
  }
}

// The tags of the four-channel kin, six and eight channels, and fields a file may hold that the
// player must not take as they stand.
TEST(ModulePlayer, KinsOfModulesAreTakenAndOddFieldsMadeSafe) {
  const std::vector<std::uint8_t> good = Small_Module();
  for (const char* tag : {"M!K!", "4CHN", "FLT4"}) {
    std::vector<std::uint8_t> b = good;
    std::memcpy(b.data() + 1080, tag, 4);
    EXPECT_EQ(Parsed(b).channels, 4) << tag;
  }
  for (const auto& [tag, channels] : {std::pair{"6CHN", 6}, std::pair{"8CHN", 8}}) {
    // The same pattern rows with the extra channels silent, then the sample.
    std::vector<std::uint8_t> b(good.begin(), good.begin() + 1084);
    std::memcpy(b.data() + 1080, tag, 4);
    for (int row = 0; row < 64; ++row) {
      const auto* cells = good.data() + 1084 + row * 16;
      b.insert(b.end(), cells, cells + 16);
      b.insert(b.end(), 4 * (channels - 4), 0);
    }
    b.insert(b.end(), good.end() - 64, good.end());
    Module_Player player(Parsed(b), Rate, true);
    EXPECT_EQ(player.Channels(), channels);
    std::vector<std::int32_t> mix(2 * 4410, 0);
    player.Mix(mix.data(), 4410);
    EXPECT_GT(*std::max_element(mix.begin(), mix.end()), 10000) << tag << ": its first channel sounds";
  }
  // Sample 1: a loop from byte 40 for 200 bytes, past its 64; a volume of 99; finetune -1; and
  // on row 1, a note of sample 113, beyond the 31 there are.
  std::vector<std::uint8_t> odd = good;
  odd[1084 + 16] = 0x71, odd[1084 + 17] = 0xAC, odd[1084 + 18] = 0x10;
  odd[20 + 24] = 0x0F;
  odd[20 + 25] = 99;
  odd[20 + 26] = 0, odd[20 + 27] = 20;
  odd[20 + 28] = 0, odd[20 + 29] = 100;
  const Module m = Parsed(odd);
  EXPECT_EQ(m.samples[0].loop_start, 40u);
  EXPECT_EQ(m.samples[0].loop_length, 24u);
  EXPECT_EQ(m.samples[0].volume, 64);
  EXPECT_EQ(m.samples[0].finetune, -1);
  Module_Player player(m, Rate, true);
  std::vector<std::int32_t> mix(2 * 44100, 0);
  player.Mix(mix.data(), 44100);
  EXPECT_GT(*std::max_element(mix.begin(), mix.end()), 10000) << "sample 1's note goes on";
}

}  // namespace
