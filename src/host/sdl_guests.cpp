// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's side of the guests (ordnax --host, host/remote.h): the Host_Guest_* calls,
// each guest's input on a desk of its own fed from the network before every read; the sound
// the game commands, passed on once for each code; the wake-ups of the network as SDL events;
// and the window's title, which names the guests and whom the game waits for. Without --host
// none of it runs: the server is not running, and every call here answers as for no guest.

#include <SDL.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "host/guest_desk.h"
#include "host/host.h"
#include "host/remote.h"
#include "host/sdl_internal.h"
#include "host/sound_protocol.h"

namespace sdl_host {
namespace {
constexpr int Most_Guests = 7;

std::array<Guest_Desk, Most_Guests + 1> desks;  // guest n's is desks[n]
Uint32 guest_event = 0;                         // SDL's number for a wake-up, 0 before SDL is up
std::atomic<bool> wake_pending{false};          // one wake-up in SDL's queue is enough
std::string waiting_for;
std::string title = "Ordnax";            // as the window is made
std::vector<std::string> command_lines;  // of the command file the game last wrote
int unpaired_code = -1;                  // the first of a code's two writes, until the second

// A wake-up from a network thread: SDL_PushEvent may be called from any thread, and the event
// ends the window's wait (sdl_event_wait.cpp).
void Wake_From_Network() {
  if (wake_pending.exchange(true)) return;
  SDL_Event e{};
  e.type = guest_event;
  if (SDL_PushEvent(&e) <= 0) wake_pending = false;
}

// Plain ASCII: under X11 a dash outside it reached the window manager's UTF-8 title as the
// window's first title, and its Latin-1 one garbled.
void Show_Title() {
  std::string now = "Ordnax";
  if (Remote_Running()) {
    const std::size_t guests = Remote_Connected_Guests().size();
    now += " - " + std::to_string(guests) + (guests == 1 ? " guest" : " guests");
    if (!waiting_for.empty()) now += " - waiting for " + waiting_for;
  }
  if (now == title || !screen.window) return;
  title = now;
  SDL_SetWindowTitle(screen.window, title.c_str());
}

// The guest's desk with what the network brought since the last read.
Guest_Desk* Desk(int guest) {
  if (guest < 1 || guest > Most_Guests) return nullptr;
  Guest_Desk& desk = desks[static_cast<std::size_t>(guest)];
  for (Guest_Input input; Remote_Next_Input(guest, input);) desk.Take(input);
  return &desk;
}

// The lines of a command file, each without its CR LF.
std::vector<std::string> Lines_Of(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}
}  // namespace

void Start_Guests() {
  if (!Remote_Running()) return;
  guest_event = SDL_RegisterEvents(1);
  if (guest_event == static_cast<Uint32>(-1)) guest_event = 0;
  if (guest_event) Remote_Set_Wake(Wake_From_Network);
  Show_Title();
}

void Stop_Guests() {
  Remote_Set_Wake(nullptr);
  guest_event = 0;
}

bool Is_Guest_Event(const SDL_Event& e) { return guest_event != 0 && e.type == guest_event; }

void Guests_Changed() {
  wake_pending = false;
  Show_Title();
}

void Keep_Command_File(const std::string& bytes) {
  if (Remote_Running()) command_lines = Lines_Of(bytes);
}

void Forward_Sound_Code(int code) {
  if (!Remote_Running()) return;
  // The game writes each code twice in a row (sound_protocol.h): the second is the same command.
  if (code == unpaired_code) {
    unpaired_code = -1;
    return;
  }
  unpaired_code = code;
  if (code == Sound_Code::Idle) return;
  const bool file_command = code == Sound_Code::Play_Music || code == Sound_Code::Stop_Music ||
                            code == Sound_Code::Load_Sounds || code == Sound_Code::Set_Volume;
  Remote_Sound(code, file_command ? command_lines : std::vector<std::string>{});
}

}  // namespace sdl_host

// ---- The host calls: guests

std::vector<int> Host_Guests() { return Remote_Connected_Guests(); }

double Host_Guest_Away_Seconds(int guest) { return Remote_Away_Seconds(guest); }

void Host_Guest_Listen(int guest) {
  Remote_Listen(guest);
  if (guest >= 1 && guest <= sdl_host::Most_Guests) sdl_host::desks[static_cast<std::size_t>(guest)].Clear();
}

std::string Host_Guest_Read_Key(int guest) {
  Guest_Desk* desk = sdl_host::Desk(guest);
  return desk ? desk->Read_Key() : "";
}

int Host_Guest_Poll_Keyboard(int guest) {
  Guest_Desk* desk = sdl_host::Desk(guest);
  return desk ? desk->Poll_Keyboard() : -1;
}

int Host_Guest_Mouse_X(int guest) {
  Guest_Desk* desk = sdl_host::Desk(guest);
  return desk ? desk->Mouse_X() : 320;
}

int Host_Guest_Mouse_Y(int guest) {
  Guest_Desk* desk = sdl_host::Desk(guest);
  return desk ? desk->Mouse_Y() : 100;
}

bool Host_Guest_Mouse_Left(int guest) {
  Guest_Desk* desk = sdl_host::Desk(guest);
  return desk && desk->Mouse_Left();
}

void Host_Guest_Seat(int guest, int player, const std::string& name) {
  Remote_Seat(guest, player, sdl_host::Utf8_Text(name));
}

void Host_Waiting_For(const std::string& who) {
  sdl_host::waiting_for = who;
  sdl_host::Show_Title();
}
