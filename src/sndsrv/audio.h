// SPDX-License-Identifier: GPL-2.0-or-later
// What the sound server hears with: one SDL audio device and our own mixer on it, the eight
// effect slots, sixteen voices that play them, and the one piece of music. The server's loop
// owns one Sound_Output and calls it for each command it takes. Every call is safe before Open
// (it then does nothing); on SDL's dummy driver no device is opened, and the calls keep their
// state (the slots, the music that "plays") without one.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/sound_protocol.h"

class Module_Player;

// The mix itself, apart from the device: sixteen voices that play effects, the music under them,
// and a limiter on the sum. One effect peaks at -1 dBFS and plays as it is; effects that overlap
// each other or the music are turned down together, smoothly, just enough to stay under the
// rails. Pure code: the audio callback drives it with the device locked, tests without one.
class Mixer {
 public:
  // Enough voices for the explosions of one shot to overlap.
  static constexpr int Voices = 16;
  // The limiter looks one block ahead, so the sound leaves this much later: 0.7 ms.
  static constexpr int Block = 32;
  // A sound as it is kept: signed 16-bit mono at its file's rate.
  struct Effect {
    std::vector<std::int16_t> samples;
    std::uint32_t step = 0;  // source frames per output frame, 16.16
  };

  // Plays `effect` (kept by the caller while it sounds) for `slot` on a free voice, or on the
  // oldest one when all are busy.
  void Play(const Effect* effect, int slot);
  // Ends the voices playing `slot`, or every voice for slot 0.
  void Silence(int slot);
  // 0..128 each.
  void Set_Volumes(int music, int effects);
  // The next `frames` stereo frames into `out`, `music` (if any) under the effects.
  void Mix(std::int16_t* out, int frames, Module_Player* music);

 private:
  struct Voice {
    const Effect* effect = nullptr;  // nullptr: free
    int slot = 0;
    std::uint64_t position = 0;  // 48.16
    std::uint64_t started = 0;   // the count of effects played before it: the oldest is lowest
  };

  void Next_Block(Module_Player* music);

  std::array<Voice, Voices> voices_{};
  std::uint64_t effects_started_ = 0;
  int music_volume_ = 128, effects_volume_ = 128;
  // The block mixed last waits in `ahead_` while the one before it, `held_`, goes out.
  std::array<std::int32_t, 2 * Block> held_{}, ahead_{};
  std::array<std::int16_t, 2 * Block> ready_{};
  int ready_at_ = Block;  // frames of `ready_` already given out
  // Gains out of 1 << 16: what `held_` may have at most, and what the last frame out had.
  std::int32_t held_most_ = 1 << 16, gain_ = 1 << 16;
  int hold_ = 0;  // blocks to go before the gain may rise again
};

class Sound_Output {
 public:
  static constexpr int Slots = Effect_Slots;

  Sound_Output();
  Sound_Output(const Sound_Output&) = delete;
  Sound_Output& operator=(const Sound_Output&) = delete;
  ~Sound_Output();

  // Opens the device SDL chooses; when that fails, goes on without one, as on SDL's dummy
  // driver, so that the server still answers the game. False only when SDL will not start.
  bool Open();
  void Close();
  bool Is_Open() const { return open_; }

  // Slot 1..8 takes the file at `path` (relative, already checked); an empty path empties the
  // slot. A slot that already holds that file keeps it. A file that will not load leaves the
  // slot empty and is told once. A slot emptied or reloaded silences the voices playing it.
  void Load_Effect(int slot, const std::string& path);
  // Plays the slot on a free voice, or on the oldest one when all are busy.
  void Play_Effect(int slot);

  // Plays the module at `path` from its start, over and over when `loop`, replacing any
  // music. The module already playing is left to go on rather than restarted.
  void Play_Music(const std::string& path, bool loop);
  void Stop_Music();

  // Volumes 0..100 (clamped), as the game's options give them.
  void Set_Volumes(int music, int effects);

 private:
  bool Open_Device();
  void Lock();
  void Unlock();
  static void Fill(void* self, Uint8* stream, int bytes);

  bool open_ = false;
  bool sdl_started_ = false;
  SDL_AudioDeviceID device_ = 0;  // 0: no device (SDL's dummy driver, or none to be had)
  Mixer mixer_;
  std::array<std::unique_ptr<Mixer::Effect>, Slots> effects_;
  std::array<std::string, Slots> effect_paths_;
  std::unique_ptr<Module_Player> music_;
  std::string music_path_;
};

// 0..100 onto the mixer's 0..128, rounded.
int Mixer_Volume(int percent);
