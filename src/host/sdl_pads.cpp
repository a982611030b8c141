// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's game pads: every game controller SDL knows, plugged in before or during the
// game, played as this PC's keyboard and mouse through the pads' one mapping (host/pad.h).
//
// SDL reads its mapping database and the player's own mappings itself when its game
// controllers start (SDL_GAMECONTROLLERCONFIG, and the file SDL_GAMECONTROLLERCONFIG_FILE
// names). Without a pad nothing here does anything; if the game controllers cannot start, only
// the pads are lost. Nothing polls: a pad's events wake the host's waits as keys do, and a pad
// wakes them itself only while an arrow it holds is due to repeat or the cursor it moves is due
// to step.

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "host/pad.h"
#include "host/sdl_internal.h"

namespace sdl_host {
namespace {
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(Pad_Button::A) &&
                  SDL_CONTROLLER_BUTTON_START == static_cast<int>(Pad_Button::Start) &&
                  SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(Pad_Button::Right),
              "the pad's buttons are numbered as SDL's");
static_assert(SDL_CONTROLLER_AXIS_LEFTX == static_cast<int>(Pad_Axis::Left_X) &&
                  SDL_CONTROLLER_AXIS_RIGHTY == static_cast<int>(Pad_Axis::Right_Y),
              "the pad's axes are numbered as SDL's");

struct Open_Pad {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
  Pad pad;
  // A second reader of the pad's device: readable when the pad has news, so the sleep on the
  // window system's connection can wake for it (sdl_event_wait.cpp); -1 when there is none.
  int wake_fd = -1;
};
std::vector<Open_Pad> pads;
bool started = false;

long long Now_Ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void Apply(const std::vector<Pad_Event>& events) {
  for (const Pad_Event& e : events) {
    switch (e.kind) {
      case Pad_Event::Key_Down: Press_Key(e.code, e.entry, true); break;
      case Pad_Event::Key_Up: Release_Key(e.code); break;
      case Pad_Event::Button_Down:
        mouse.left = true;
        mouse.click_latched = true;
        break;
      case Pad_Event::Button_Up: mouse.left = false; break;
      case Pad_Event::Move:
        mouse.x = mouse.limit.Clamp_X(mouse.x + e.dx);
        mouse.y = mouse.limit.Clamp_Y(mouse.y + e.dy);
        break;
    }
  }
}

Open_Pad* Find(SDL_JoystickID id) {
  for (Open_Pad& p : pads)
    if (p.id == id) return &p;
  return nullptr;
}

void Open(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) return;
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
  const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
  if (Find(id)) {  // told twice (present at the start, and added): opened once
    SDL_GameControllerClose(controller);
    return;
  }
  Open_Pad p;
  p.controller = controller;
  p.id = id;
  if (const char* path = SDL_JoystickPath(joystick); path && std::strncmp(path, "/dev/", 5) == 0)
    p.wake_fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::vector<Pad_Event> events;
  p.pad.Cursor(mouse.visible, Now_Ns(), events);  // a target prompt may be showing already
  pads.push_back(std::move(p));
  Apply(events);
}

void Close(Open_Pad& p) {
  std::vector<Pad_Event> events;
  p.pad.Unplug(Now_Ns(), events);
  Apply(events);
  if (p.wake_fd >= 0) close(p.wake_fd);
  SDL_GameControllerClose(p.controller);
}
}  // namespace

void Start_Pads() {
  started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // The pads already plugged in come as SDL_CONTROLLERDEVICEADDED events.
}

void Stop_Pads() {
  for (Open_Pad& p : pads) Close(p);
  pads.clear();
  if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started = false;
}

bool Take_Pad_Event(const SDL_Event& e) {
  std::vector<Pad_Event> events;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (Open_Pad* p = Find(e.cdevice.which)) {
        Close(*p);
        pads.erase(pads.begin() + (p - pads.data()));
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Open_Pad* p = Find(e.cbutton.which); p && e.cbutton.button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        p->pad.Button(static_cast<Pad_Button>(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, Now_Ns(), events);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Open_Pad* p = Find(e.caxis.which); p && e.caxis.axis <= SDL_CONTROLLER_AXIS_RIGHTY)
        p->pad.Axis(static_cast<Pad_Axis>(e.caxis.axis), e.caxis.value, Now_Ns(), events);
      break;
    default: return false;
  }
  Apply(events);
  return true;
}

void Set_Pads_Cursor(bool shown) {
  std::vector<Pad_Event> events;
  for (Open_Pad& p : pads) p.pad.Cursor(shown, Now_Ns(), events);
  Apply(events);
}

void Advance_Pads() {
  if (pads.empty()) return;
  std::vector<Pad_Event> events;
  for (Open_Pad& p : pads) p.pad.Advance(Now_Ns(), events);
  Apply(events);
}

Clock::time_point Pads_Due() {
  Clock::time_point due = Clock::time_point::max();
  for (const Open_Pad& p : pads)
    if (const long long ns = p.pad.Next_Due(); ns >= 0)
      due = std::min(due, Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns))));
  return due;
}

void Add_Pad_Wake_Fds(std::vector<int>& fds) {
  for (const Open_Pad& p : pads)
    if (p.wake_fd >= 0) fds.push_back(p.wake_fd);
}

void Take_Pad_Wake(int fd, short revents) {
  for (Open_Pad& p : pads) {
    if (p.wake_fd != fd) continue;
    // A device gone or failing would wake every sleep at once: SDL tells when the pad is
    // gone, and until then it wakes nothing.
    if (revents & (POLLERR | POLLHUP | POLLNVAL)) {
      close(p.wake_fd);
      p.wake_fd = -1;
      return;
    }
    char buffer[1024];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
  }
}

}  // namespace sdl_host
