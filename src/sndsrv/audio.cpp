// SPDX-License-Identifier: GPL-2.0-or-later
#include "sndsrv/audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sndsrv/log.h"
#include "sndsrv/module.h"
#include "sndsrv/wav_header.h"

namespace {
// CD rate, stereo; 1024 frames (23 ms) keeps an explosion close to its flash without the
// underruns a smaller buffer risks on a busy desktop.
constexpr int Rate = 44100;
constexpr int Frames = 1024;
// Our modules at full music volume are as loud as other players make them (about -16 dBFS),
// with room for the effects on top: music is scaled by volume (of 128) times this, over 2^15.
constexpr int Music_Gain = 128;
// The limiter keeps the sum under -0.5 dBFS: a little room for SDL's resampling when the device
// runs at another rate, whose filter overshoots near full scale.
constexpr int Ceiling = 30934;
constexpr std::int32_t Unity = 1 << 16;
// Once turned down, the gain holds for 20 ms (so that it does not follow the waves of a low
// boom), then comes back up with a time constant of 80 ms.
constexpr int Hold_Blocks = Rate / 50 / Mixer::Block;
constexpr std::int32_t Release_Step = Unity * Mixer::Block / (Rate * 8 / 100);
// A module holds at most 128 patterns of 8 channels and 31 samples of 128 kB: 5 MB.
constexpr std::size_t Module_Bytes_Max = 8 << 20;
}  // namespace

namespace {
// The ALSA library prints its own lines when a machine has no sound card; our one line says it.
void Quiet_Alsa(const char*, int, const char*, int, const char*, ...) {}

// With no ALSA device to be had (no sound card, no sound server behind ALSA) SDL still starts
// its ALSA driver, and stopping it to fall back on the dummy one waits up to a tenth of a second
// for its device watcher, while the game waits for the server's first answer. So when nobody
// chose a driver and ALSA cannot open its default device, SDL is offered the drivers it tries
// before ALSA (a sound server), then the dummy one, which is where it would have ended. What
// ALSA said goes to `why`.
void Skip_Alsa_Without_Device(std::string& why) {
  if (SDL_GetHint(SDL_HINT_AUDIODRIVER)) return;  // chosen by the player (SDL_AUDIODRIVER)
  snd_pcm_t* pcm = nullptr;
  const int error = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (error == 0) snd_pcm_close(pcm);
  snd_config_update_free_global();  // SDL reads the configuration again if it uses ALSA
  if (error == 0) return;
  why = std::string("ALSA: ") + snd_strerror(error);
  std::string drivers;
  for (int i = 0; i < SDL_GetNumAudioDrivers() && std::string(SDL_GetAudioDriver(i)) != "alsa"; ++i)
    drivers += std::string(SDL_GetAudioDriver(i)) + ",";
  SDL_SetHint(SDL_HINT_AUDIODRIVER, (drivers + "dummy").c_str());
}

// The module file at `path`, parsed, or nullopt with `why`. Read with stdio, as everything the
// server reads: streams would bring half a megabyte of code into its memory.
std::optional<Module> Read_Module(const std::string& path, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  const long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
  if (size < 0 || static_cast<unsigned long>(size) > Module_Bytes_Max) {
    std::fclose(f);
    why = size < 0 ? "cannot read it" : "larger than any module (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::rewind(f);
  const bool read = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!read) {
    why = "cannot read it";
    return std::nullopt;
  }
  return Parse_Module(std::move(bytes), why);
}
}  // namespace

int Mixer_Volume(int percent) {
  const int p = std::clamp(percent, 0, 100);
  return (p * 128 + 50) / 100;
}

Sound_Output::Sound_Output() = default;
Sound_Output::~Sound_Output() { Close(); }

void Sound_Output::Lock() {
  if (device_) SDL_LockAudioDevice(device_);
}
void Sound_Output::Unlock() {
  if (device_) SDL_UnlockAudioDevice(device_);
}

bool Sound_Output::Open_Device() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log_Line(std::string("cannot start audio: ") + SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::string(driver) == "dummy") {
    // Nobody hears SDL's dummy device, and its thread would wake 43 times a second to mix for
    // nobody: the calls keep their state without any device.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = Rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = Frames;
  want.callback = Fill;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
  if (!device_) {
    Log_Line(std::string("cannot open the audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool Sound_Output::Open() {
  if (open_) return true;
  // A sound or a module is read into blocks of tens of kilobytes that are freed again at once.
  // Mapped apart from the heap, they give their pages back; in the heap they would leave it
  // grown around what is kept. (Left to itself, the allocator also raises its threshold for
  // mapping to the size of the first such block freed.)
  mallopt(M_MMAP_THRESHOLD, 16 * 1024);
  // The server's own handlers see SIGTERM and SIGINT; SDL's would only queue an event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  snd_lib_error_set_handler(Quiet_Alsa);
  if (!sdl_started_) {
    if (SDL_Init(0) != 0) {
      Log_Line(std::string("cannot start SDL: ") + SDL_GetError());
      return false;
    }
    sdl_started_ = true;
  }
  std::string no_alsa;
  Skip_Alsa_Without_Device(no_alsa);
  if (!Open_Device()) {
    Log_Line("going on without sound (dummy audio driver)");
  } else if (!device_ && !no_alsa.empty()) {
    Log_Line("cannot open the audio device: " + no_alsa);
    Log_Line("going on without sound (dummy audio driver)");
  }
  open_ = true;
  return true;
}

void Sound_Output::Close() {
  if (device_) {
    SDL_CloseAudioDevice(device_);  // the callback has returned for good
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (open_) {
    mixer_.Silence(0);
    music_.reset();
    music_path_.clear();
    for (int i = 0; i < Slots; ++i) {
      effects_[i].reset();
      effect_paths_[i].clear();
    }
    open_ = false;
  }
  if (sdl_started_) {
    SDL_Quit();
    sdl_started_ = false;
  }
}

void Sound_Output::Load_Effect(int slot, const std::string& path) {
  if (!open_ || slot < 1 || slot > Slots) return;
  const int i = slot - 1;
  if (effects_[i] && effect_paths_[i] == path) return;
  Lock();
  mixer_.Silence(slot);
  Unlock();
  effects_[i].reset();
  effect_paths_[i].clear();
  if (path.empty()) return;
  // An absurd header is refused before SDL reads and converts the whole sound.
  if (const std::string fault = Wav_Header_Fault(path); !fault.empty()) {
    Log_Once("effect " + path, "cannot load the sound " + path + ": its header is refused (" + fault + ")");
    return;
  }
  auto fail = [&] { Log_Once("effect " + path, "cannot load the sound " + path + ": " + SDL_GetError()); };
  // Opened apart from the decoding, so that a missing file says so rather than "NULL src".
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!file || !SDL_LoadWAV_RW(file, 1, &spec, &data, &bytes)) return fail();
  // Kept as signed 16-bit mono at the file's own rate, its frames times two bytes; the mixer
  // steps through it at the output rate.
  auto effect = std::make_unique<Mixer::Effect>();
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, spec.freq);
  // A sound of no sample or a lone byte is empty, with nothing to copy.
  if (built == 0) {
    effect->samples.resize(bytes / 2);
    if (!effect->samples.empty()) std::memcpy(effect->samples.data(), data, effect->samples.size() * 2);
  } else if (built > 0 && bytes > 0) {
    std::vector<Uint8> work(static_cast<std::size_t>(bytes) * cvt.len_mult);
    std::memcpy(work.data(), data, bytes);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) == 0) {
      effect->samples.resize(static_cast<std::size_t>(cvt.len_cvt) / 2);
      if (!effect->samples.empty()) std::memcpy(effect->samples.data(), work.data(), effect->samples.size() * 2);
    }
  }
  SDL_FreeWAV(data);
  if (bytes < 2 && effect->samples.empty()) {
    Log_Once("effect " + path, "cannot load the sound " + path + ": it holds no sound");
    return;
  }
  if (effect->samples.empty()) return fail();
  effect->step = static_cast<std::uint32_t>((static_cast<std::uint64_t>(spec.freq) << 16) / Rate);
  // Without a device nobody hears it: the slot keeps the file's name, checked and decoded as
  // anywhere else so that the same faults are told, but not its samples.
  if (!device_) effect->samples = std::vector<std::int16_t>();
  effects_[i] = std::move(effect);
  effect_paths_[i] = path;
}

void Sound_Output::Play_Effect(int slot) {
  if (!device_ || slot < 1 || slot > Slots || !effects_[slot - 1]) return;
  Lock();
  mixer_.Play(effects_[slot - 1].get(), slot);
  Unlock();
}

void Sound_Output::Play_Music(const std::string& path, bool loop) {
  if (!open_) return;
  Lock();
  const bool going_on = music_ && music_path_ == path && !music_->Finished();
  Unlock();
  if (going_on) return;
  Stop_Music();
  if (path.empty()) return;
  std::string why;
  auto module = Read_Module(path, why);
  if (!module) {
    Log_Once("music " + path, "cannot load the music " + path + ": " + why);
    return;
  }
  auto player = std::make_unique<Module_Player>(std::move(*module), Rate, loop);
  Lock();
  music_ = std::move(player);
  Unlock();
  music_path_ = path;
}

void Sound_Output::Stop_Music() {
  if (!open_) return;
  Lock();
  std::unique_ptr<Module_Player> old = std::move(music_);
  Unlock();
  music_path_.clear();
}

void Sound_Output::Set_Volumes(int music, int effects) {
  if (!open_) return;
  Lock();
  mixer_.Set_Volumes(Mixer_Volume(music), Mixer_Volume(effects));
  Unlock();
}

void Sound_Output::Fill(void* self, Uint8* stream, int bytes) {
  auto* out = static_cast<Sound_Output*>(self);
  out->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream), bytes / 4, out->music_.get());
}

void Mixer::Play(const Effect* effect, int slot) {
  // Every voice busy: the newest effect matters more than the one nearly over.
  Voice* voice = &voices_[0];
  for (Voice& v : voices_) {
    if (!v.effect) {
      voice = &v;
      break;
    }
    if (v.started < voice->started) voice = &v;
  }
  *voice = Voice{effect, slot, 0, effects_started_++};
}

void Mixer::Silence(int slot) {
  for (Voice& v : voices_)
    if (slot == 0 || v.slot == slot) v.effect = nullptr;
}

void Mixer::Set_Volumes(int music, int effects) {
  music_volume_ = std::clamp(music, 0, 128);
  effects_volume_ = std::clamp(effects, 0, 128);
}

void Mixer::Mix(std::int16_t* out, int frames, Module_Player* music) {
  while (frames > 0) {
    if (ready_at_ == Block) Next_Block(music);
    const int n = std::min(frames, Block - ready_at_);
    std::copy_n(ready_.data() + 2 * ready_at_, 2 * n, out);
    ready_at_ += n;
    out += 2 * n;
    frames -= n;
  }
}

// Mixes the next block into `ahead_`, then lets `held_` out through the limiter into `ready_`.
// Over each block the gain runs in a straight line to the block's last frame, never above what
// that block or the next one may take: so it is down before a peak arrives, with no step.
void Mixer::Next_Block(Module_Player* music) {
  std::int32_t* mix = ahead_.data();
  std::fill(ahead_.begin(), ahead_.end(), 0);
  if (music) {
    music->Mix(mix, Block);  // keeps time at volume 0 too
    const std::int64_t gain = static_cast<std::int64_t>(music_volume_) * Music_Gain;
    for (int i = 0; i < 2 * Block; ++i) mix[i] = static_cast<std::int32_t>(mix[i] * gain >> 15);
  }
  for (Voice& v : voices_) {
    if (!v.effect) continue;
    const std::vector<std::int16_t>& s = v.effect->samples;
    const std::size_t length = s.size();
    for (int i = 0; i < Block; ++i) {
      const std::size_t at = static_cast<std::size_t>(v.position >> 16);
      if (at >= length) {
        v.effect = nullptr;
        break;
      }
      const int s0 = s[at], s1 = at + 1 < length ? s[at + 1] : 0;
      const int value = s0 + ((s1 - s0) * static_cast<int>((v.position & 0xFFFF) >> 4) >> 12);
      const int heard = value * effects_volume_ >> 7;
      mix[2 * i] += heard;
      mix[2 * i + 1] += heard;
      v.position += v.effect->step;
    }
  }
  std::int32_t peak = 0;
  for (const std::int32_t value : ahead_) peak = std::max(peak, value < 0 ? -value : value);
  const std::int32_t ahead_most =
      peak <= Ceiling ? Unity : static_cast<std::int32_t>((static_cast<std::int64_t>(Ceiling) << 16) / peak);

  std::int32_t target = std::min(held_most_, ahead_most);
  if (target < gain_) {
    hold_ = Hold_Blocks;
  } else if (hold_ > 0) {
    --hold_;
    target = gain_;
  } else {
    // At least one step, so that it reaches unity rather than nearing it for ever.
    const auto rise = static_cast<std::int32_t>(static_cast<std::int64_t>(Unity - gain_) * Release_Step >> 16);
    target = std::min(target, gain_ + std::max(rise, 1));
  }
  if (gain_ == Unity && target == Unity) {
    for (int i = 0; i < 2 * Block; ++i) ready_[i] = static_cast<std::int16_t>(held_[i]);
  } else {
    for (int i = 0; i < Block; ++i) {
      const std::int64_t gain = gain_ + static_cast<std::int64_t>(target - gain_) * (i + 1) / Block;
      ready_[2 * i] = static_cast<std::int16_t>(held_[2 * i] * gain >> 16);
      ready_[2 * i + 1] = static_cast<std::int16_t>(held_[2 * i + 1] * gain >> 16);
    }
  }
  gain_ = target;
  held_ = ahead_;
  held_most_ = ahead_most;
  ready_at_ = 0;
}
