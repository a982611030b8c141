// SPDX-License-Identifier: GPL-2.0-or-later
// Tracker modules of four channels ("M.K." and its kin; six and eight channels too): the file
// checked once and kept as it is, and a player that renders it at any output rate as the Amiga
// would have played it. Pure code, no device and no threads: the audio callback drives the
// player, and tests and the fuzzer can drive it without one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Module_Sample {
  std::uint32_t offset = 0;  // of its first byte in the file
  std::uint32_t length = 0;  // in bytes; under 2 is no sound
  std::uint32_t loop_start = 0;
  std::uint32_t loop_length = 0;  // 0: played once
  int finetune = 0;               // -8..7, eighths of a semitone
  int volume = 0;                 // 0..64
};

struct Module {
  static constexpr int Rows = 64;
  static constexpr int Samples = 31;

  std::vector<std::uint8_t> bytes;  // the whole file: cells and samples are read from it
  int channels = 4;
  int song_length = 1;  // positions of the order table that are played, 1..128
  int restart = 0;      // the position played after the last one
  std::array<std::uint8_t, 128> order{};
  int patterns = 0;
  std::array<Module_Sample, Samples> samples{};

  // The four bytes of one cell; the pattern, row and channel must exist.
  const std::uint8_t* Cell(int pattern, int row, int channel) const {
    return bytes.data() + 1084 + ((static_cast<std::size_t>(pattern) * Rows + row) * channels + channel) * 4;
  }
  const std::int8_t* Sample_Data(int index) const {
    return reinterpret_cast<const std::int8_t*>(bytes.data()) + samples[index].offset;
  }
};

// The module in `bytes`, or nullopt with `why` telling what is wrong with it ("too short to be a
// module", "sample 3 runs past the end of the file"). Everything the player later reads is
// checked here to lie inside the file.
std::optional<Module> Parse_Module(std::vector<std::uint8_t> bytes, std::string& why);

class Module_Player {
 public:
  // One channel adds at most this much to either side of a frame.
  static constexpr int Channel_Peak = 128 * 256;
  static constexpr int Rate_Min = 8000, Rate_Max = 192000;

  // Plays `module` from its start at `rate` frames a second (clamped to the range above), over
  // and over when `loop`, else once.
  Module_Player(Module module, int rate, bool loop);

  // Adds the next `frames` stereo frames (left, right, ...) to `mix`. Nothing once finished.
  void Mix(std::int32_t* mix, int frames);

  // Played through once, when not looping: it adds nothing more.
  bool Finished() const { return finished_; }
  // How often the song has come back to a position already played: each time it starts over.
  int Passes() const { return passes_; }
  int Channels() const { return module_.channels; }
  int Tempo() const { return tempo_; }

 private:
  struct Channel {
    int instrument = 0;  // 1..31, 0 for none yet: the next note's
    bool playing = false;
    bool started = false;        // a note has sounded: a sample number alone can take the channel over
    int sample = 0;              // 0..30, the one sounding
    bool swap = false;           // a sample number without a note: `instrument` takes over at the loop's end
    std::uint64_t position = 0;  // in the sample, 32.32 fixed point
    std::uint32_t end = 0;       // where the sample (or its loop) ends
    std::uint32_t loop_start = 0, loop_length = 0;
    int period = 0;        // after slides; 0 for no note
    int heard_period = 0;  // this tick's, vibrato and arpeggio included
    int volume = 0;
    int finetune = 0;
    int left = 0, right = 0;  // gains out of 256
    // This tick's sound, vibrato, arpeggio and tremolo included.
    std::uint64_t step = 0;
    int gain_left = 0, gain_right = 0;
    // The row's effect and what effects remember from earlier rows.
    int effect = 0, param = 0;
    int porta_target = 0, porta_speed = 0;
    int vibrato_speed = 0, vibrato_depth = 0, vibrato_position = 0, vibrato_wave = 0;
    int tremolo_speed = 0, tremolo_depth = 0, tremolo_position = 0, tremolo_wave = 0;
    int offset = 0;                // the last 9xx's, in bytes
    std::uint32_t note_start = 0;  // where notes start in the sample, moved on by 9xx
    bool past_end = false;         // a 9xx went past the sample's end: notes start at its loop
    int loop_row = 0, loop_count = 0;
    int delay_tick = -1;  // a note held back to this tick of the row (EDx)
  };

  void Next_Tick();
  void Next_Row();
  void Enter_Position(int position);
  void Start_Row();
  void Row_Tick();
  void Note(Channel& c, int sample, int period, bool delayed);
  void Trigger(Channel& c);
  void Give_Way(Channel& c);
  void Change_Sample(Channel& c);
  void Row_Effect(Channel& c);
  void Tick_Effect(Channel& c);
  void Set_Output(Channel& c, int period, int volume);
  void Mix_Channel(Channel& c, std::int32_t* mix, int frames);
  int Tick_Frames();

  Module module_;
  int rate_;
  bool loop_;
  std::uint64_t clock_step_;  // Amiga clock / rate in 32.32: divided by a period, the step
  std::vector<Channel> channels_;
  int position_ = 0, row_ = 0, tick_ = 0;
  int speed_ = 6, tempo_ = 125;
  int row_delay_ = 0;  // extra rows' worth of ticks on this row (EEx)
  int jump_position_ = -1, break_row_ = -1, loop_jump_row_ = -1;
  std::array<bool, 128> played_{};  // positions played since the song last started over
  bool started_ = false, finished_ = false;
  int passes_ = 0;
  int tick_frames_left_ = 0;
  int tick_remainder_ = 0;
};
