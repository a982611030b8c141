// SPDX-License-Identifier: GPL-2.0-or-later
#include "sndsrv/module.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The PAL Amiga's clock: a period of p plays a sample at 3546894.6 / p bytes a second.
constexpr double Amiga_Clock = 3546894.6;
// What slides may reach: B-3 and C-1, the ends of the three octaves.
constexpr int Period_Min = 113, Period_Max = 856;
// Stereo: channels 1 and 4 on the left, 2 and 3 on the right, as the Amiga wired them, but each
// a little on the other side too, so that headphones do not put a whole voice in one ear.
constexpr int Pan_Near = 192, Pan_Far = 64;  // of 256

// The periods of C-1 .. B-3 at finetune 0.
constexpr int Periods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

struct Tables {
  int tuned[16][36];  // [finetune + 8][note]: each eighth of a semitone lowers the period
  int sine[32];       // vibrato and tremolo: half a sine wave, 0..255
  Tables() {
    for (int f = 0; f < 16; ++f)
      for (int n = 0; n < 36; ++n) tuned[f][n] = static_cast<int>(std::lround(Periods[n] * std::exp2(-(f - 8) / 96.0)));
    for (int i = 0; i < 32; ++i) sine[i] = static_cast<int>(255 * std::sin(M_PI * i / 32));
  }
};
const Tables& Table() {
  static const Tables tables;
  return tables;
}

// The note a period stands for: the first of the table at or below it.
int Note_Index(const int* table, int period) {
  for (int n = 0; n < 36; ++n)
    if (period >= table[n]) return n;
  return 35;
}

// A note's period at the sample's finetune: periods in the file are written at finetune 0.
int Tuned(int period, int finetune) {
  if (finetune == 0 || period < Periods[35] - 5 || period > Periods[0] + 50) {
    return finetune == 0 ? period : static_cast<int>(std::lround(period * std::exp2(-finetune / 96.0)));
  }
  return Table().tuned[finetune + 8][Note_Index(Periods, period)];
}

// The period `semitones` above `period`, as an arpeggio plays it.
int Arpeggio_Period(int period, int finetune, int semitones) {
  if (semitones == 0) return period;
  const int* table = Table().tuned[finetune + 8];
  if (period < table[35] || period > table[0])
    return static_cast<int>(std::lround(period * std::exp2(-semitones / 12.0)));
  return table[std::min(Note_Index(table, period) + semitones, 35)];
}

// The vibrato and tremolo waves at `position` 0..63: -255..255. The ramp rises through the first
// half, which lowers the pitch, then falls through the second; the tremolo's ramp turns over
// with the vibrato's half, not its own: `inverted`.
int Wave(int wave, int position, bool inverted) {
  int value = 255;  // square
  if ((wave & 3) == 0) value = Table().sine[position & 31];
  if ((wave & 3) == 1) value = inverted ? 255 - (position & 31) * 8 : (position & 31) * 8;
  return position < 32 ? value : -value;
}

int Word(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] << 8 | b[at + 1]; }

int Channels_Of(const std::uint8_t* tag) {
  static const struct {
    const char* tag;
    int channels;
  } tags[] = {{"M.K.", 4}, {"M!K!", 4}, {"4CHN", 4}, {"FLT4", 4}, {"6CHN", 6}, {"8CHN", 8}, {"OCTA", 8}, {"CD81", 8}};
  for (const auto& t : tags)
    if (std::memcmp(tag, t.tag, 4) == 0) return t.channels;
  return 0;
}

}  // namespace

std::optional<Module> Parse_Module(std::vector<std::uint8_t> bytes, std::string& why) {
  constexpr std::size_t Header = 1084;
  if (bytes.size() < Header) {
    why = "too short to be a module";
    return std::nullopt;
  }
  Module m;
  m.channels = Channels_Of(bytes.data() + 1080);
  if (m.channels == 0) {
    why = "not a module of 4, 6 or 8 channels (no tag we know at byte 1080)";
    return std::nullopt;
  }
  m.song_length = bytes[950];
  if (m.song_length < 1 || m.song_length > 128) {
    why = "a song of " + std::to_string(m.song_length) + " positions";
    return std::nullopt;
  }
  m.restart = bytes[951] < m.song_length ? bytes[951] : 0;
  // Every entry of the table counts, played or not: the file holds patterns up to the highest.
  for (int i = 0; i < 128; ++i) {
    m.order[i] = bytes[952 + i];
    if (m.order[i] > 127) {
      why = "position " + std::to_string(i) + " names pattern " + std::to_string(m.order[i]);
      return std::nullopt;
    }
    m.patterns = std::max(m.patterns, m.order[i] + 1);
  }
  std::size_t at = Header + static_cast<std::size_t>(m.patterns) * Module::Rows * m.channels * 4;
  if (at > bytes.size()) {
    why = "its " + std::to_string(m.patterns) + " patterns run past the end of the file";
    return std::nullopt;
  }
  for (int i = 0; i < Module::Samples; ++i) {
    const std::size_t h = 20 + 30 * static_cast<std::size_t>(i);
    Module_Sample& s = m.samples[i];
    s.offset = static_cast<std::uint32_t>(at);
    s.length = 2u * Word(bytes, h + 22);
    s.finetune = (bytes[h + 24] & 0x0F) < 8 ? bytes[h + 24] & 0x0F : (bytes[h + 24] & 0x0F) - 16;
    s.volume = std::min<int>(bytes[h + 25], 64);
    if (at + s.length > bytes.size()) {
      why = "sample " + std::to_string(i + 1) + " runs past the end of the file";
      return std::nullopt;
    }
    at += s.length;
    // A repeat of one word is none. A loop reaching past the sample is cut at its end.
    const std::uint32_t start = 2u * Word(bytes, h + 26), length = 2u * Word(bytes, h + 28);
    if (length > 2 && start < s.length) {
      s.loop_start = start;
      s.loop_length = std::min(length, s.length - start);
      if (s.loop_length < 2) s.loop_start = s.loop_length = 0;
    }
  }
  m.bytes = std::move(bytes);
  return m;
}

Module_Player::Module_Player(Module module, int rate, bool loop)
    : module_(std::move(module)), rate_(std::clamp(rate, Rate_Min, Rate_Max)), loop_(loop),
      clock_step_(static_cast<std::uint64_t>(std::ldexp(Amiga_Clock / rate_, 32))), channels_(module_.channels) {
  for (int i = 0; i < module_.channels; ++i) {
    const bool left = i % 4 == 0 || i % 4 == 3;
    channels_[i].left = left ? Pan_Near : Pan_Far;
    channels_[i].right = left ? Pan_Far : Pan_Near;
  }
  position_ = 0;
  played_[0] = true;
}

int Module_Player::Tick_Frames() {
  // A tick lasts 2.5 / tempo seconds; the fractions of a frame are carried to the next tick.
  const int whole = rate_ * 5 + tick_remainder_;
  tick_remainder_ = whole % (2 * tempo_);
  return whole / (2 * tempo_);
}

void Module_Player::Mix(std::int32_t* mix, int frames) {
  while (frames > 0 && !finished_) {
    if (tick_frames_left_ == 0) {
      Next_Tick();
      if (finished_) return;
      tick_frames_left_ = Tick_Frames();
    }
    const int n = std::min(frames, tick_frames_left_);
    for (Channel& c : channels_) Mix_Channel(c, mix, n);
    mix += 2 * n;
    frames -= n;
    tick_frames_left_ -= n;
  }
}

void Module_Player::Next_Tick() {
  if (!started_) {
    started_ = true;
  } else if (++tick_ >= speed_ * (1 + row_delay_)) {
    tick_ = 0;
    Next_Row();
    if (finished_) return;
  }
  if (tick_ == 0) {
    Start_Row();
  } else {
    Row_Tick();
  }
}

void Module_Player::Next_Row() {
  row_delay_ = 0;
  if (loop_jump_row_ >= 0) {
    row_ = loop_jump_row_;
  } else if (jump_position_ >= 0 || break_row_ >= 0) {
    const int position = jump_position_ >= 0 ? jump_position_ : position_ + 1;
    row_ = break_row_ >= 0 ? break_row_ : 0;
    Enter_Position(position);
  } else if (++row_ >= Module::Rows) {
    row_ = 0;
    Enter_Position(position_ + 1);
  }
  jump_position_ = break_row_ = loop_jump_row_ = -1;
}

void Module_Player::Enter_Position(int position) {
  if (position >= module_.song_length) position = module_.restart;
  position_ = position;
  if (!played_[position]) {
    played_[position] = true;
    return;
  }
  // Back where it has been: the song starts over.
  ++passes_;
  played_.fill(false);
  played_[position] = true;
  if (!loop_) {
    finished_ = true;
    for (Channel& c : channels_) c.playing = false;
  }
}

void Module_Player::Start_Row() {
  const int pattern = module_.order[position_];
  for (int i = 0; i < module_.channels; ++i) {
    Channel& c = channels_[i];
    const std::uint8_t* cell = module_.Cell(pattern, row_, i);
    // The sample's number has five bits: 32 and more are nothing, and keep the last one.
    int sample = (cell[0] & 0xF0) | cell[2] >> 4;
    if (sample > Module::Samples) sample = 0;
    const int period = (cell[0] & 0x0F) << 8 | cell[1];
    c.effect = cell[2] & 0x0F;
    c.param = cell[3];
    // EDx: the note waits for tick x of the row, or for ever when the row is shorter; its
    // sample, volume and pitch are the channel's at once.
    const bool delayed = c.effect == 0xE && c.param >> 4 == 0xD && (c.param & 15) != 0;
    c.delay_tick = delayed && period != 0 ? c.param & 15 : -1;
    Note(c, sample, period, delayed);
    // E9x strikes again at tick 0 too, unless a note just did.
    if (c.effect == 0xE && c.param >> 4 == 0x9 && (c.param & 15) != 0 && period == 0) Trigger(c);
    Row_Effect(c);
    Set_Output(c, delayed ? c.heard_period : c.period, c.volume);
  }
}

void Module_Player::Row_Tick() {
  for (Channel& c : channels_) {
    if (c.delay_tick == tick_) {
      Trigger(c);
      c.delay_tick = -1;
    }
    Tick_Effect(c);
  }
}

void Module_Player::Note(Channel& c, int sample, int period, bool delayed) {
  if (sample != 0) {
    c.instrument = sample;
    c.volume = module_.samples[sample - 1].volume;
    c.finetune = module_.samples[sample - 1].finetune;
    c.note_start = 0;
    c.past_end = false;
  }
  // E5x tunes this row's note and the ones after it.
  if (c.effect == 0xE && c.param >> 4 == 0x5) c.finetune = (c.param & 15) < 8 ? c.param & 15 : (c.param & 15) - 16;
  const bool porta = c.effect == 0x3 || c.effect == 0x5;
  if (sample != 0 && (period == 0 || porta || delayed)) Give_Way(c);
  if (period == 0) return;
  const int tuned = Tuned(period, c.finetune);
  if (porta) {
    c.porta_target = tuned;  // slides to the note rather than striking it
    return;
  }
  c.period = tuned;
  if (c.vibrato_wave < 4) c.vibrato_position = 0;
  if (c.tremolo_wave < 4) c.tremolo_position = 0;
  if (c.effect == 0x9 && c.instrument != 0) {
    // The offset moves where this note and the later ones start, until a sample number; one
    // past the sample's end leaves only its loop.
    if (c.param != 0) c.offset = c.param * 256;
    if (c.note_start + static_cast<std::uint32_t>(c.offset) < module_.samples[c.instrument - 1].length) {
      c.note_start += static_cast<std::uint32_t>(c.offset);
    } else {
      c.past_end = true;
    }
  }
  if (!delayed) Trigger(c);
}

void Module_Player::Trigger(Channel& c) {
  c.playing = false;
  c.swap = false;
  if (c.instrument == 0) return;
  const Module_Sample& s = module_.samples[c.instrument - 1];
  if (s.length < 2) return;
  c.sample = c.instrument - 1;
  c.loop_start = s.loop_start;
  c.loop_length = s.loop_length;
  c.end = s.loop_length ? s.loop_start + s.loop_length : s.length;
  c.started = true;
  std::uint32_t start = c.note_start;
  if (c.past_end || start >= c.end) {
    if (!c.loop_length) return;  // past the end of a sample that does not repeat: silence
    start = c.loop_start;
  }
  c.position = static_cast<std::uint64_t>(start) << 32;
  c.playing = true;
}

// A sample number without a note: the sound goes on to the end of its loop, then the new
// sample's loop follows, or silence when it has none. A sound that does not repeat is over, or
// will be at its end: the new loop comes at once, or then.
void Module_Player::Give_Way(Channel& c) {
  if (!c.started) return;
  c.swap = true;
  if (!c.playing) Change_Sample(c);
}

void Module_Player::Change_Sample(Channel& c) {
  c.swap = false;
  c.playing = false;
  const Module_Sample& s = module_.samples[c.instrument - 1];
  if (s.length < 2 || !s.loop_length) return;
  c.sample = c.instrument - 1;
  c.loop_start = s.loop_start;
  c.loop_length = s.loop_length;
  c.end = s.loop_start + s.loop_length;
  c.position = static_cast<std::uint64_t>(s.loop_start) << 32;
  c.playing = true;
}

void Module_Player::Row_Effect(Channel& c) {
  const int x = c.param >> 4, y = c.param & 15;
  switch (c.effect) {
    case 0x3:
      if (c.param) c.porta_speed = c.param;
      break;
    case 0x4:
      if (x) c.vibrato_speed = x;
      if (y) c.vibrato_depth = y;
      break;
    case 0x7:
      if (x) c.tremolo_speed = x;
      if (y) c.tremolo_depth = y;
      break;
    case 0xB:
      jump_position_ = c.param;
      break_row_ = -1;  // a break earlier on the row gives way: the new position starts at its top
      break;
    case 0xC: c.volume = std::min(c.param, 64); break;
    case 0xD: break_row_ = x * 10 + y < Module::Rows ? x * 10 + y : 0; break;
    case 0xF:
      if (c.param == 0) break;  // would stop the song; the song goes on
      if (c.param < 32) {
        speed_ = c.param;
      } else {
        tempo_ = c.param;
      }
      break;
    case 0xE:
      switch (x) {
        case 0x1: c.period = std::max(c.period - y, Period_Min); break;
        case 0x2: c.period = std::min(c.period + y, Period_Max); break;
        case 0x4: c.vibrato_wave = y; break;
        case 0x7: c.tremolo_wave = y; break;
        case 0x6:
          if (y == 0) {
            c.loop_row = row_;
          } else if (c.loop_count == 0) {
            c.loop_count = y;
            loop_jump_row_ = c.loop_row;
          } else if (--c.loop_count > 0) {
            loop_jump_row_ = c.loop_row;
          }
          break;
        case 0xA: c.volume = std::min(c.volume + y, 64); break;
        case 0xB: c.volume = std::max(c.volume - y, 0); break;
        case 0xC:
          if (y == 0) c.volume = 0;
          break;
        case 0xE: row_delay_ = y; break;  // the last on the row counts
      }
      break;
  }
}

void Module_Player::Tick_Effect(Channel& c) {
  const int x = c.param >> 4, y = c.param & 15;
  // A note held back leaves the sound before it at its pitch until it strikes.
  int period = c.delay_tick > tick_ ? c.heard_period : c.period, volume = c.volume;
  auto slide_volume = [&] {
    c.volume = std::clamp(x ? c.volume + x : c.volume - y, 0, 64);
    volume = c.volume;
  };
  auto porta = [&] {
    if (c.porta_target == 0 || c.period == 0) return;
    if (c.period < c.porta_target) {
      c.period = std::min(c.period + c.porta_speed, c.porta_target);
    } else {
      c.period = std::max(c.period - c.porta_speed, c.porta_target);
    }
    period = c.period;
  };
  auto vibrato = [&] {
    period = c.period + Wave(c.vibrato_wave, c.vibrato_position, c.vibrato_position >= 32) * c.vibrato_depth / 128;
    c.vibrato_position = (c.vibrato_position + c.vibrato_speed) & 63;
  };
  switch (c.effect) {
    case 0x0:
      if (c.param && c.period) {
        const int step = tick_ % 3;
        period = Arpeggio_Period(c.period, c.finetune, step == 0 ? 0 : step == 1 ? x : y);
      }
      break;
    case 0x1:
      if (c.period) c.period = std::max(c.period - c.param, Period_Min);
      period = c.period;
      break;
    case 0x2:
      if (c.period) c.period = std::min(c.period + c.param, Period_Max);
      period = c.period;
      break;
    case 0x3: porta(); break;
    case 0x4: vibrato(); break;
    case 0x5:
      porta();
      slide_volume();
      break;
    case 0x6:
      vibrato();
      slide_volume();
      break;
    case 0x7:
      volume = std::clamp(
          c.volume + Wave(c.tremolo_wave, c.tremolo_position, c.vibrato_position >= 32) * c.tremolo_depth / 64, 0, 64);
      c.tremolo_position = (c.tremolo_position + c.tremolo_speed) & 63;
      break;
    case 0xA: slide_volume(); break;
    case 0xE:
      if (x == 0x9 && y != 0 && tick_ % y == 0) Trigger(c);
      if (x == 0xC && y == tick_) volume = c.volume = 0;
      break;
  }
  Set_Output(c, period, volume);
}

void Module_Player::Set_Output(Channel& c, int period, int volume) {
  c.heard_period = period;
  c.step = period > 0 ? clock_step_ / static_cast<std::uint64_t>(std::min(period, 0xFFFF)) : 0;
  c.gain_left = volume * c.left;
  c.gain_right = volume * c.right;
}

void Module_Player::Mix_Channel(Channel& c, std::int32_t* mix, int frames) {
  if (!c.playing || c.step == 0) return;
  const std::int8_t* data = module_.Sample_Data(c.sample);
  const int next_at_end = c.loop_length ? data[c.loop_start] : 0;
  for (int i = 0; i < frames; ++i) {
    const auto at = static_cast<std::uint32_t>(c.position >> 32);
    const int s0 = data[at];
    const int s1 = at + 1 < c.end ? data[at + 1] : next_at_end;
    const int fraction = static_cast<int>((c.position >> 24) & 0xFF);
    // Linear between the two bytes, on a 16-bit scale; times volume (64) and pan (256).
    const int value = s0 * 256 + (s1 - s0) * fraction;
    mix[2 * i] += value * c.gain_left >> 14;
    mix[2 * i + 1] += value * c.gain_right >> 14;
    c.position += c.step;
    if ((c.position >> 32) >= c.end) {
      if (c.swap) {
        Change_Sample(c);
        if (!c.playing) return;
        Mix_Channel(c, mix + 2 * (i + 1), frames - i - 1);
        return;
      }
      if (!c.loop_length) {
        c.playing = false;
        return;
      }
      const std::uint64_t past = (c.position >> 32) - c.loop_start;
      c.position = (static_cast<std::uint64_t>(c.loop_start + past % c.loop_length) << 32) | (c.position & 0xFFFFFFFFu);
    }
  }
}
