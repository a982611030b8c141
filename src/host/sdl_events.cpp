// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's input: SDL events turned into what the game reads. The keyboard as the latest
// key event (a set-1 scan code) and the typed-character queue; the mouse in half pixels,
// clamped to the game's rectangle, with a click latched until the game has seen it; and the
// window's own events: closing, resizing, the full-screen and aspect keys the game never sees.

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <string>
#include <thread>

#include "host/full_screen_choice.h"
#include "host/host.h"
#include "host/host_common.h"
#include "host/host_sdl.h"
#include "host/sdl_internal.h"

namespace sdl_host {

Keyboard keyboard;
Mouse mouse;

namespace {
bool quit = false;
volatile std::sig_atomic_t signalled = 0;  // set by a signal handler, read at every wait
// A signal does not wake SDL's wait for an event: the handler writes a byte into this pipe, and
// a thread of ours reading it pushes an event, which does. An idle menu can then wait for events
// in one sleep instead of waking every few milliseconds to look at `signalled`.
int signal_pipe[2] = {-1, -1};

void On_Signal(int) {
  signalled = 1;
  const char byte = 1;
  if (signal_pipe[1] >= 0) (void)!write(signal_pipe[1], &byte, 1);
}

void Watch_Signals() {
  char byte;
  while (read(signal_pipe[0], &byte, 1) == 1 || errno == EINTR) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) continue;  // the first wait sees `signalled`
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
}

int Clamp_X(int x) { return mouse.limit.Clamp_X(x); }
int Clamp_Y(int y) { return mouse.limit.Clamp_Y(y); }

void Set_Mouse_From_Window(int wx, int wy) {
  double sx, sy;
  Output_Scale(sx, sy);
  int mx, my;
  Output_To_Mouse(Current_View(), wx * sx, wy * sy, mx, my);
  mouse.x = Clamp_X(mx);
  mouse.y = Clamp_Y(my);
}

void Key_Down(const SDL_KeyboardEvent& key) {
  const SDL_Scancode sc = key.keysym.scancode;
  const Uint16 mod = key.keysym.mod;
  // Window keys: never seen by the game.
  const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
  if ((enter && (mod & KMOD_ALT)) || (sc == SDL_SCANCODE_F11 && !(mod & KMOD_CTRL))) {
    if (!key.repeat) {
      Toggle_Fullscreen();
      Remember_Full_Screen(screen.full_screen);
    }
    keyboard.swallow_text = true;
    return;
  }
  if (sc == SDL_SCANCODE_F11) {  // Ctrl+F11: 4:3 or square pixels
    if (!key.repeat)
      Toggle_Aspect();
    else
      Window_Changed();
    return;
  }
  if (sc == SDL_SCANCODE_TAB) {
    keyboard.tab_held = true;
    if (Fast_Forward_Allowed()) return;  // no key that ends a wait or reaches a loop
  }
  std::string entry = Keydown_Entry(sc, mod, keyboard.swallow_text);
  const int code = Set1_Code(sc);
  if (code >= 0) {
    Press_Key(code, std::move(entry));  // auto-repeat arrives as repeated presses
  } else if (!entry.empty()) {
    keyboard.typed.push_back(std::move(entry));
  }
}

void Key_Up(const SDL_KeyboardEvent& key) {
  const SDL_Scancode sc = key.keysym.scancode;
  if (sc == SDL_SCANCODE_F11) return;
  if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (key.keysym.mod & KMOD_ALT)) return;
  const int code = Set1_Code(sc);
  if (sc == SDL_SCANCODE_TAB) {
    keyboard.tab_held = false;
    if (Fast_Forward_Allowed() && !keyboard.events.Down(code)) return;  // the game never saw it go down
  }
  if (code >= 0) Release_Key(code);
}
}  // namespace

unsigned long long events_handled = 0;

void Handle(const SDL_Event& e) {
  ++events_handled;
  if (Is_Guest_Event(e)) return Guests_Changed();
  if (Replay_Takes(e)) return;
  if (Take_Pad_Event(e)) return;
  switch (e.type) {
    case SDL_QUIT: quit = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) Window_Changed();
      break;
    case SDL_KEYDOWN: Key_Down(e.key); break;
    case SDL_KEYUP: Key_Up(e.key); break;
    case SDL_TEXTINPUT:
      if (keyboard.swallow_text) {
        keyboard.swallow_text = false;
        break;
      }
      for (char c : Dos_Text(e.text.text)) keyboard.typed.emplace_back(1, c);
      break;
    case SDL_MOUSEMOTION: Set_Mouse_From_Window(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        mouse.left = e.type == SDL_MOUSEBUTTONDOWN;
        if (mouse.left) mouse.click_latched = true;
      }
      Set_Mouse_From_Window(e.button.x, e.button.y);
      break;
    default: break;
  }
}

namespace {
Clock::time_point last_fetch{};
}  // namespace

void Drain_Events() {
  // Fetching the window system's events costs a dozen system calls, and the game's loops read
  // the input several times in a row (the aiming loop's keyboard poll and key read, the target
  // prompt's x, y and button): they are fetched at most every 2 ms. Events already in SDL's
  // queue (pushed ones, those a fetch brought) are taken at every call.
  const Clock::time_point now = Clock::now();
  if (now - last_fetch >= std::chrono::milliseconds(2)) {
    last_fetch = now;
    SDL_PumpEvents();
  }
  Take_Queued_Events();
}

void Take_Queued_Events() {
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
  Advance_Pads();
}

void Events_Fetched() { last_fetch = Clock::now(); }

void Press_Key(int code, std::string entry, bool must_see) {
  keyboard.events.Press(code, must_see);
  if (!entry.empty()) keyboard.typed.push_back(std::move(entry));
}

void Release_Key(int code) { keyboard.events.Release(code); }

bool Quit_Requested() { return quit || signalled; }
void Clear_Quit() {
  quit = false;
  signalled = 0;
}

// Confines the system pointer to the game's rectangle while the game shows its cursor, so the
// pointer cannot wander over the status bar; otherwise the pointer may leave the window.
void Apply_Mouse_Rect() {
  if (!screen.window) return;
  if (!mouse.visible || mouse.limit.Whole_Screen()) {
    SDL_SetWindowMouseRect(screen.window, nullptr);
    return;
  }
  double sx, sy;
  Output_Scale(sx, sy);
  const SDL_Rect r =
      Mouse_To_Output_Rect(Current_View(), mouse.limit.x0, mouse.limit.y0, mouse.limit.x1, mouse.limit.y1);
  const SDL_Rect w{static_cast<int>(std::ceil(r.x / sx)), static_cast<int>(std::ceil(r.y / sy)),
                   std::max(1, static_cast<int>(r.w / sx)), std::max(1, static_cast<int>(r.h / sy))};
  SDL_SetWindowMouseRect(screen.window, &w);
}

}  // namespace sdl_host

using sdl_host::keyboard;
using sdl_host::mouse;

// ---- The host calls: keyboard and mouse

std::string Host_Read_Key() {
  sdl_host::Input_Poll(sdl_host::Poll_Read_Key, [] { return !keyboard.typed.empty(); });
  if (keyboard.typed.empty()) return "";
  std::string key = std::move(keyboard.typed.front());
  keyboard.typed.pop_front();
  sdl_host::Recorder_Typed(key);
  return key;
}

int Host_Poll_Keyboard() {
  sdl_host::Input_Poll(sdl_host::Poll_Keyboard, [] { return true; });
  keyboard.typed.clear();
  const int event = keyboard.events.Next();
  sdl_host::Recorder_Polled(event);
  return event;
}

bool Host_Mouse_Reset() {
  mouse.limit = Mouse_Limit{};
  mouse.visible = false;
  sdl_host::Set_Pads_Cursor(false);
  sdl_host::Apply_Mouse_Rect();
  return true;  // a windowing system always has a pointer
}
void Host_Mouse_Show(bool visible) {
  mouse.visible = visible;
  sdl_host::Set_Pads_Cursor(visible);
  sdl_host::Apply_Mouse_Rect();
}
int Host_Mouse_X() {
  sdl_host::Drain_Events();
  sdl_host::Recorder_Mouse(mouse.x, mouse.y);
  return mouse.x;
}
int Host_Mouse_Y() {
  sdl_host::Drain_Events();
  sdl_host::Recorder_Mouse(mouse.x, mouse.y);
  return mouse.y;
}
bool Host_Mouse_Left() {
  // A quick click can be pressed and released between two reads: the press still counts once.
  sdl_host::Input_Poll(sdl_host::Poll_Mouse, [] { return mouse.left || mouse.click_latched; });
  const bool down = mouse.left || mouse.click_latched;
  if (mouse.click_latched) sdl_host::Recorder_Click(mouse.x, mouse.y);
  mouse.click_latched = false;
  return down;
}
void Host_Mouse_Limit(int x_min, int y_min, int x_max, int y_max) {
  mouse.limit = Mouse_Limit{x_min, y_min, x_max, y_max};
  mouse.x = sdl_host::Clamp_X(mouse.x);
  mouse.y = sdl_host::Clamp_Y(mouse.y);
  sdl_host::Apply_Mouse_Rect();
}
void Host_Mouse_Move(int x, int y) {
  mouse.x = sdl_host::Clamp_X(x);
  mouse.y = sdl_host::Clamp_Y(y);
}

void Host_Sdl_Pump() { sdl_host::Drain_Events(); }

void Host_Sdl_End_On_Signals() {
  using sdl_host::signal_pipe;
  if (signal_pipe[0] < 0 && pipe2(signal_pipe, O_CLOEXEC) == 0) {
    fcntl(signal_pipe[1], F_SETFL, O_NONBLOCK);     // a handler never blocks, however many signals come
    std::thread(sdl_host::Watch_Signals).detach();  // blocked in a read until the program ends
  }
  struct sigaction action {};
  action.sa_handler = sdl_host::On_Signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // file reads and writes carry on; only the waits look at it
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}
