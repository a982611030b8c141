// What the sound server hears with: SDL_mixer's device, the eight effect slots and the one
// piece of music. The server's loop owns one Sound_Output and calls it for each command it
// takes; every call is safe when no device could be opened (it then does nothing).
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <string>

class Sound_Output {
 public:
  static constexpr int Slots = 8;
  // Enough mixing channels for the explosions of one shot to overlap.
  static constexpr int Channels = 16;

  Sound_Output() = default;
  Sound_Output(const Sound_Output&) = delete;
  Sound_Output& operator=(const Sound_Output&) = delete;
  ~Sound_Output() { Close(); }

  // Opens the device SDL chooses; when that fails, SDL's dummy driver, so that the server still
  // answers the game. False when not even that opens: the server then runs silent.
  bool Open();
  void Close();
  bool Is_Open() const { return open_; }

  // Slot 1..8 takes the file at `path` (relative, already checked); an empty path empties the
  // slot. A slot that already holds that file keeps it. A file that will not load leaves the
  // slot empty and is told once.
  void Load_Effect(int slot, const std::string& path);
  // Plays the slot on a free channel, or on the oldest one when all are busy.
  void Play_Effect(int slot);

  // Plays the module at `path` from its start, over and over when `loop`, replacing any
  // music. The module already playing is left to go on rather than restarted.
  void Play_Music(const std::string& path, bool loop);
  void Stop_Music();

  // Volumes 0..100 (clamped), as the game's options give them.
  void Set_Volumes(int music, int effects);

  // Calls `hook(data)` on the audio thread after each buffer it mixes (about 43 times a
  // second), until Close; nullptr stops it. The hook must be quick and must not call back here.
  void On_Each_Buffer(void (*hook)(void*), void* data);

 private:
  bool Open_Device(const char* forced_driver);
  void Free_Music();

  bool open_ = false;
  bool silent_ = false;  // the device is SDL's dummy one: nothing is heard
  bool sdl_started_ = false;
  std::array<Mix_Chunk*, Slots> chunks_{};
  std::array<std::string, Slots> chunk_paths_{};
  Mix_Music* music_ = nullptr;
  std::string music_path_;
  void (*buffer_hook_)(void*) = nullptr;
  void* buffer_hook_data_ = nullptr;
};

// 0..100 onto SDL_mixer's 0..128, rounded.
int Mixer_Volume(int percent);
