#include "sndsrv/audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <malloc.h>

#include <algorithm>

#include "sndsrv/log.h"
#include "sndsrv/wav_header.h"

namespace {
// CD rate, stereo; 1024 frames (23 ms) keeps an explosion close to its flash without the
// underruns a smaller buffer risks on a busy desktop.
constexpr int Rate = 44100;
constexpr int Frames = 1024;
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

// SDL_mixer keeps a sound in the buffer it converted it in, sized for the conversion's widest
// step: twice or more what the sound needs at the device's rate. The sound keeps a copy of
// its own size instead.
void Keep_Tight(Mix_Chunk* chunk) {
  if (!chunk->allocated || chunk->alen == 0) return;
  auto* tight = static_cast<Uint8*>(SDL_malloc(chunk->alen));
  if (!tight) return;
  SDL_memcpy(tight, chunk->abuf, chunk->alen);
  SDL_free(chunk->abuf);
  chunk->abuf = tight;
}
}  // namespace

int Mixer_Volume(int percent) {
  const int p = std::clamp(percent, 0, 100);
  return (p * MIX_MAX_VOLUME + 50) / 100;
}

bool Sound_Output::Open_Device(const char* forced_driver) {
  if (forced_driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forced_driver, SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log_Line(std::string("cannot start audio: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(Rate, AUDIO_S16SYS, 2, Frames) != 0) {
    Log_Line(std::string("cannot open the audio device: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

bool Sound_Output::Open() {
  if (open_) return true;
  // Converting a sound takes a buffer several times its size for a moment. Left to itself, the
  // allocator raises its threshold for mapping such blocks to the size of the first one freed,
  // and later sounds are converted in the heap, which then stays grown around the kept copies.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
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
  if (!Open_Device(nullptr)) {
    Log_Line("going on without sound (dummy audio driver)");
    if (!Open_Device("dummy")) return false;
  } else if (!no_alsa.empty() && std::string(SDL_GetCurrentAudioDriver()) == "dummy") {
    Log_Line("cannot open the audio device: " + no_alsa);
    Log_Line("going on without sound (dummy audio driver)");
  }
  if ((Mix_Init(MIX_INIT_MOD) & MIX_INIT_MOD) == 0) {
    Log_Line(std::string("no module player, music stays silent: ") + Mix_GetError());
  }
  Mix_AllocateChannels(Channels);
  silent_ = std::string(SDL_GetCurrentAudioDriver()) == "dummy";
  open_ = true;
  return true;
}

void Sound_Output::Free_Music() {
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
  }
  music_ = nullptr;
  music_path_.clear();
}

void Sound_Output::Close() {
  if (open_) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Free_Music();
    for (int i = 0; i < Slots; ++i) {
      if (chunks_[i]) Mix_FreeChunk(chunks_[i]);
      chunks_[i] = nullptr;
      chunk_paths_[i].clear();
    }
    Mix_CloseAudio();
    Mix_Quit();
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
  if (chunks_[i] && chunk_paths_[i] == path) return;
  if (chunks_[i]) Mix_FreeChunk(chunks_[i]);  // halts any channel still playing it
  chunks_[i] = nullptr;
  chunk_paths_[i].clear();
  if (path.empty()) return;
  // An absurd header is refused before SDL converts the whole sound to the device's format.
  if (const std::string fault = Wav_Header_Fault(path); !fault.empty()) {
    Log_Once("effect " + path, "cannot load the sound " + path + ": its header is refused (" + fault + ")");
    return;
  }
  // Opened apart from the decoding, so that a missing file says so rather than "NULL src".
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  chunks_[i] = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
  if (!chunks_[i]) {
    Log_Once("effect " + path, "cannot load the sound " + path + ": " + Mix_GetError());
    return;
  }
  Keep_Tight(chunks_[i]);
  chunk_paths_[i] = path;
}

void Sound_Output::Play_Effect(int slot) {
  if (!open_ || slot < 1 || slot > Slots || !chunks_[slot - 1]) return;
  Mix_Chunk* chunk = chunks_[slot - 1];
  if (Mix_PlayChannel(-1, chunk, 0) >= 0) return;
  // Every channel busy: the newest effect matters more than the one nearly over.
  const int oldest = Mix_GroupOldest(-1);
  if (oldest >= 0) {
    Mix_HaltChannel(oldest);
    if (Mix_PlayChannel(oldest, chunk, 0) >= 0) return;
  }
  Log_Once("play effect", std::string("cannot play a sound: ") + Mix_GetError());
}

void Sound_Output::Play_Music(const std::string& path, bool loop) {
  if (!open_) return;
  if (music_ && music_path_ == path && Mix_PlayingMusic()) return;
  Free_Music();
  if (path.empty()) return;
  music_ = Mix_LoadMUS(path.c_str());
  if (!music_) {
    Log_Once("music " + path, "cannot load the music " + path + ": " + Mix_GetError());
    return;
  }
  music_path_ = path;
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    Log_Once("play music " + path, "cannot play the music " + path + ": " + Mix_GetError());
  } else if (silent_) {
    // Nobody hears the dummy device, and decoding a module costs more than all the rest the
    // server does: the music is held at its start, playing as far as the commands can tell.
    Mix_PauseMusic();
  }
}

void Sound_Output::Stop_Music() {
  if (open_) Free_Music();
}

void Sound_Output::Set_Volumes(int music, int effects) {
  if (!open_) return;
  Mix_VolumeMusic(Mixer_Volume(music));
  Mix_Volume(-1, Mixer_Volume(effects));
}

void Sound_Output::On_Each_Buffer(void (*hook)(void*), void* data) {
  if (!open_) return;
  // Unset first, under the mixer's lock, so that no buffer sees half a change.
  Mix_SetPostMix(nullptr, nullptr);
  buffer_hook_ = hook;
  buffer_hook_data_ = data;
  if (!hook) return;
  Mix_SetPostMix(
      [](void* self, Uint8*, int) {
        auto* out = static_cast<Sound_Output*>(self);
        if (out->buffer_hook_) out->buffer_hook_(out->buffer_hook_data_);
      },
      this);
}
