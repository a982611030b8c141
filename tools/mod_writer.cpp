// SPDX-License-Identifier: GPL-2.0-or-later
#include "mod_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Finetune 0 periods, C-1 .. B-3.
constexpr int kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

// It never returns, so code after a check can rely on the range that was checked.
void Fail(const std::string& what) { throw std::invalid_argument(what); }

// Writes exactly width bytes: longer text is cut and shorter text is padded with zeros. Text that
// fills the field gets no terminating zero.
void Put_Text(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// High byte first. Bits above the 16th are dropped, so callers must check the range beforehand.
void Put_Word(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void Put_Sample_Header(std::vector<std::uint8_t>& out, const Mod_Sample& s) {
  const std::string who = "sample \"" + s.name + "\": ";
  if (s.data.size() % 2 != 0 || s.data.size() > 2 * 0xFFFFu) Fail(who + "length must be even and at most 131070");
  if (s.finetune < -8 || s.finetune > 7) Fail(who + "finetune out of -8..7");
  if (s.volume < 0 || s.volume > 64) Fail(who + "volume out of 0..64");
  if (s.loop_start % 2 != 0 || s.loop_length % 2 != 0) Fail(who + "loop points must be even");
  if (s.loop_length > 0 && (s.loop_length < 2 || s.loop_start + s.loop_length > s.data.size()))
    Fail(who + "loop outside the sample");
  Put_Text(out, s.name, 22);
  Put_Word(out, s.data.size() / 2);
  // The low nibble holds the finetune in two's complement: -1 becomes 0x0F and -8 becomes 0x08.
  out.push_back(static_cast<std::uint8_t>(s.finetune & 0x0F));
  out.push_back(static_cast<std::uint8_t>(s.volume));
  Put_Word(out, s.loop_length > 0 ? s.loop_start / 2 : 0);
  Put_Word(out, s.loop_length > 0 ? s.loop_length / 2 : 1);  // 1 word: no loop
}

}  // namespace

int Amiga_Period(int octave, int semitone) {
  if (octave < 1 || octave > 3 || semitone < 0 || semitone > 11) Fail("note outside octaves 1..3");
  // Twelve entries per octave: octave 2, semitone 9 gives index 21, period 254.
  return kPeriods[(octave - 1) * 12 + semitone];
}

std::array<std::uint8_t, 4> Encode_Cell(const Mod_Cell& cell) {
  if (cell.sample < 0 || cell.sample > kModMaxSamples) Fail("cell sample out of 0..31");
  if (cell.period < 0 || cell.period > 0xFFF) Fail("cell period out of 12 bits");
  if (cell.effect < 0 || cell.effect > 15 || cell.param < 0 || cell.param > 255) Fail("cell effect out of range");
  // Sample 18 (0x12), period 428 (0x1AC), effect 0xF and param 6 become 11 AC 2F 06.
  return {static_cast<std::uint8_t>((cell.sample & 0xF0) | (cell.period >> 8)),
          static_cast<std::uint8_t>(cell.period & 0xFF),
          static_cast<std::uint8_t>(((cell.sample & 0x0F) << 4) | cell.effect), static_cast<std::uint8_t>(cell.param)};
}

std::vector<std::uint8_t> Write_Module(const Mod_Module& module) {
  if (module.samples.size() > kModMaxSamples) Fail("more than 31 samples");
  if (module.order.empty() || module.order.size() > 128) Fail("order table must hold 1..128 entries");
  int highest = 0;
  for (int p : module.order) {
    if (p < 0 || p > 63) Fail("order entry out of 0..63");
    highest = std::max(highest, p);
  }
  // Players count the patterns from the order table, so the file must hold exactly those.
  if (module.patterns.size() != static_cast<std::size_t>(highest) + 1)
    Fail("the patterns must be exactly 0..highest order entry");

  std::vector<std::uint8_t> out;
  Put_Text(out, module.name, 20);
  // Unused slots still get a full header, because what follows sits at fixed offsets: 20 + 31 * 30
  // + 2 + 128 = 1080 for the tag.
  const Mod_Sample none;
  for (int i = 0; i < kModMaxSamples; ++i)
    Put_Sample_Header(out, i < static_cast<int>(module.samples.size()) ? module.samples[i] : none);
  out.push_back(static_cast<std::uint8_t>(module.order.size()));
  out.push_back(127);
  for (int i = 0; i < 128; ++i)
    out.push_back(i < static_cast<int>(module.order.size()) ? static_cast<std::uint8_t>(module.order[i]) : 0);
  Put_Text(out, "M.K.", 4);

  for (const Mod_Pattern& pattern : module.patterns)
    for (const auto& row : pattern)
      for (const Mod_Cell& cell : row) {
        // Encode_Cell knows only the format's limit of 31, so the check against this module's own
        // bank has to happen here.
        if (cell.sample > static_cast<int>(module.samples.size())) Fail("cell names a missing sample");
        const auto bytes = Encode_Cell(cell);
        out.insert(out.end(), bytes.begin(), bytes.end());
      }
  // Nothing separates the samples in the file, so their data must follow in the same order as the
  // headers, whose lengths tell where each one starts.
  for (const Mod_Sample& s : module.samples)
    for (std::int8_t v : s.data) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// Plays the order table through once without sound. Speed and tempo carry over from one pattern to
// the next.
double Song_Seconds(const Mod_Module& module) {
  int speed = 6;
  int tempo = 125;
  double seconds = 0;
  int start_row = 0;
  for (int p : module.order) {
    if (p < 0 || p >= static_cast<int>(module.patterns.size())) Fail("order entry without its pattern");
    const Mod_Pattern& pattern = module.patterns[p];
    // Stays 0 unless a break sets it, so a pattern played to its end is followed by the next one
    // from its top.
    int next_start = 0;
    for (int row = start_row; row < kModRows; ++row) {
      bool broke = false;
      // All channels are read before the row is timed, so a speed or tempo change already counts
      // for its own row. If two channels set the same value, the later one wins.
      for (const Mod_Cell& cell : pattern[row]) {
        if (cell.effect == 0xF && cell.param != 0) {
          if (cell.param < 32)
            speed = cell.param;
          else
            tempo = cell.param;
        } else if (cell.effect == 0xD) {
          broke = true;
          // The parameter is two decimal digits, not a hex number: 0x16 means row 16, not 22.
          next_start = (cell.param >> 4) * 10 + (cell.param & 0x0F);
        }
      }
      // The row holding the break still sounds in full. At speed 6 and tempo 125 a row takes 0.12
      // s, so 64 rows take 7.68 s.
      seconds += speed * 2.5 / tempo;
      if (broke) break;
    }
    // A target past the last row, such as 0x64 for row 64, falls back to row 0.
    start_row = next_start < kModRows ? next_start : 0;
  }
  return seconds;
}
