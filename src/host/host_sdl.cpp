// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's start and stop, and the host calls that are plain machine services: the
// sound server's mailbox and program (and what of it the guests hear), files, free memory and
// the seed of a re-seed.
//
// The rest of the SDL host lives beside this file, one duty each (see sdl_internal.h): the
// window and presenting, pacing, events with keyboard and mouse, and the recorder.

#include "host/host_sdl.h"

#include <SDL.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "host/command_line.h"
#include "host/full_screen_choice.h"
#include "host/host.h"
#include "host/host_common.h"
#include "host/mailbox.h"
#include "host/places.h"
#include "host/remote.h"
#include "host/sdl_icon.h"
#include "host/sdl_internal.h"
#include "host/sound_process.h"
#include "host/sound_protocol.h"

namespace {
using sdl_host::Clock;
using namespace std::chrono_literals;

Mailbox mailbox;

// A resume plays on silently to where it was left: the server is told only what sets it up
// (the idle mailbox, the effects, the volumes, the end), and the music the game last started
// there is started as the game goes on live.
std::string command_file;          // what the game last wrote into the command file
std::optional<std::string> music;  // the command file of the music the replay left playing
}  // namespace

// ---- Start and stop

bool Host_Sdl_Start() {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "ordnax: no display: %s\n", SDL_GetError());
    return false;
  }
  if (!sdl_host::Open_Window()) {
    SDL_Quit();
    return false;
  }
  Set_Window_Icon(sdl_host::screen.window);
  sdl_host::Start_Pads();
  sdl_host::Start_Guests();
  if (Run_Options.full_screen.value_or(Remembered_Full_Screen())) sdl_host::Toggle_Fullscreen();
  sdl_host::Show_Window();
  SDL_StartTextInput();
  sdl_host::Start_Clock();
  sdl_host::Recorder_Options record;
  if (const char* path = std::getenv("ORDNAX_RECORD"); path && *path) record.script = path;
  record.recording = Run_Options.record;
  // A replay watched records nothing: the last tournament stays the one played.
  record.last = Run_Options.replay.empty() && !Last_Recording_File().empty();
  if (Run_Replay) {
    record.seed = Run_Replay->recording.seed;
    sdl_host::Replay_Start(Run_Replay->recording, Run_Replay->stop, Run_Replay->virtual_clock);
  }
  if (!record.script.empty() || !record.recording.empty() || record.last || record.seed)
    sdl_host::Recorder_Start(record);
  return true;
}

void Host_Sdl_Stop(int status) {
  using sdl_host::screen;
  sdl_host::Flush_Mirror(true);
  sdl_host::Recorder_Stop();
  if (status != 0 && screen.window) {
    // A fatal message is on the console: keep it readable until a key, a close or a minute.
    screen.mode = Host_Mode::Text;
    sdl_host::keyboard.typed.clear();
    const Clock::time_point until = Clock::now() + 60s;
    while (!sdl_host::Quit_Requested() && sdl_host::keyboard.typed.empty() && Clock::now() < until) {
      sdl_host::Present_If_Changed();
      if (SDL_WaitEventTimeout(nullptr, 100)) sdl_host::Drain_Events();
    }
  }
  // The guests' server goes first: its wake-ups are SDL events, and SDL is about to go.
  sdl_host::Stop_Guests();
  Remote_Stop();
  sdl_host::Stop_Pads();
  sdl_host::Close_Window();
  SDL_Quit();
  Close_Sound_Channel();
}

// ---- Sound server

bool Host_Mailbox_Open() {
  if (!Run_Options.sound) return true;  // --nosound: no mailbox, which reads 0: every code is taken at once
  std::string error;
  if (!Open_Sound_Channel(error)) {
    Host_Report_Error("ordnax: " + error);
    return false;
  }
  if (mailbox.Create(Mailbox_File, Sound_Channel_Folder())) return true;
  Host_Report_Error("ordnax: cannot make " + Host_Path(Mailbox_File) + ": " + std::strerror(errno));
  return false;
}
int Host_Mailbox_Read() { return mailbox.Read(); }
void Host_Mailbox_Write(int value) {
  if (sdl_host::Replay_Virtual()) {
    if (value == Sound_Code::Play_Music) music = command_file;
    if (value == Sound_Code::Stop_Music) music.reset();
    const bool setup = value == Sound_Code::Idle || value == Sound_Code::Load_Sounds ||
                       value == Sound_Code::Set_Volume || value == Sound_Code::Quit;
    if (!setup) return;
  }
  mailbox.Write(static_cast<std::uint8_t>(value));
  sdl_host::Forward_Sound_Code(value);
}

void sdl_host::Resume_Music() {
  if (!music) return;
  const std::string lines = *std::exchange(music, std::nullopt);
  // As the game sends a command: the server idle first, the file, the code, and its answer.
  std::string error;
  if (!Host_Mailbox_Wait_Idle(2.0) || !Host_Write_File(Command_File, lines, error)) return;
  Write_Code(Host_Mailbox_Write, Sound_Code::Play_Music);
  Host_Mailbox_Wait_Idle(2.0);
}

bool Host_Mailbox_Wait_Idle(double seconds) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (std::uint8_t code = mailbox.Read(); code != 0; code = mailbox.Read()) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    // The server's clear wakes this at once; a server that never answers keeps the game
    // waiting for seconds, so the window is looked at every 10 ms meanwhile.
    mailbox.Wait_For_Change(code, std::min<Clock::duration>(deadline - now, 10ms));
    sdl_host::Drain_Events();
    sdl_host::End_If_Closed();
    if (Host_Sound_Server_Ended()) return false;  // no answer will ever come
  }
  return true;
}

bool Host_Start_Sound_Server() {
  if (!Run_Options.sound) return true;
  std::string error;
  if (Start_Sound_Process(Sound_Server_Arguments(), error)) return true;
  Host_Report_Error("ordnax: " + error);
  return false;
}

bool Host_Sound_Server_Ended() { return Run_Options.sound && Sound_Process_Ended(); }

// ---- Files and the machine

bool Host_Write_File(std::string_view game_path, const std::string& bytes, std::string& error) {
  // A replay watched leaves the player's settings as they are.
  if (!Run_Options.replay.empty() && Is_Settings_File(game_path)) return true;
  if (game_path == Command_File) {
    command_file = bytes;
    sdl_host::Keep_Command_File(bytes);
  }
  const std::string path = Host_Path(game_path);
  if (path.empty()) {
    if (!Run_Options.sound && Is_Sound_Channel_File(game_path)) return true;  // no server to read it
    error = Why_No_Place(game_path);
    return false;
  }
  // The command file goes into the channel folder as it was opened, wherever it is now.
  if (Is_Sound_Channel_File(game_path))
    return Write_File_Replacing_At(Sound_Channel_Folder(), std::string(game_path), bytes, error);
  return Prepare_Folder_For(path, error) && Write_File_Replacing(path, bytes, error, File_Mode_For(path));
}

std::uint64_t Host_Free_Memory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) : 0;
}

void Host_Tournament(Host_Tournament_Event event) {
  sdl_host::Recorder_Mark(event == Host_Tournament_Event::Begins ? Recorded::Begin
                          : event == Host_Tournament_Event::Won  ? Recorded::Won
                                                                 : Recorded::Left);
}

std::uint32_t Host_Random_Seed() {
  std::uint32_t seed;
  if (sdl_host::Recorder_Seed(seed)) return seed;
  static std::random_device device;
  return device();
}
