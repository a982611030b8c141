// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's sleep until the next event. Under X11 it sleeps on the connection to the X
// server itself: SDL's own wait asks the server for events a dozen times around each sleep,
// which more than doubles what an idle loop waking twenty times a second costs (the aiming
// loop). Elsewhere (Wayland, the dummy driver of the tests) it is SDL's wait.

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "host/sdl_internal.h"

namespace sdl_host {
namespace {
#if defined(ORDNAX_X11_WAIT)
Display* x_display = nullptr;

// An event pushed by another thread (the signal watcher's, a test's) would wait in SDL's queue
// for the end of a sleep on the connection: it rings this, as SDL's own wait would be woken.
// SDL calls the watch just before it queues the event, so the woken wait gives the pusher a
// moment to finish.
int wake_fd = -1;
SDL_threadID main_thread = 0;

int SDLCALL Ring_On_Push(void*, SDL_Event*) {
  if (SDL_ThreadID() != main_thread) {
    const std::uint64_t one = 1;
    (void)!write(wake_fd, &one, sizeof one);
  }
  return 1;
}
#endif

// SDL's wait: an event pushed from another thread (the signal watcher's) wakes it as well.
bool Sdl_Wait(int ms) {
  SDL_Event e;
  if (!SDL_WaitEventTimeout(&e, ms)) {
    Events_Fetched();
    return false;
  }
  Handle(e);
  return true;
}
}  // namespace

void Start_Event_Wait(SDL_Window* window) {
#if defined(ORDNAX_X11_WAIT)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) x_display = info.info.x11.display;
  if (x_display && wake_fd < 0) wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) x_display = nullptr;
  if (x_display && main_thread == 0) {
    main_thread = SDL_ThreadID();
    SDL_AddEventWatch(Ring_On_Push, nullptr);
  }
#else
  (void)window;
#endif
}

bool Wait_For_Event(int ms) {
#if defined(ORDNAX_X11_WAIT)
  if (!x_display) return Sdl_Wait(ms);
  // Requests still buffered go out first, and events already read from the connection are in
  // Xlib's queue afterwards, where a sleep on the socket would not see them.
  XFlush(x_display);
  if (QLength(x_display) == 0 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    // The pads' devices too: SDL reads them only when asked for events, and this is where it is.
    std::vector<int> pad_fds;
    Add_Pad_Wake_Fds(pad_fds);
    std::vector<pollfd> wait = {{ConnectionNumber(x_display), POLLIN, 0}, {wake_fd, POLLIN, 0}};
    for (const int fd : pad_fds) wait.push_back({fd, POLLIN, 0});
    // A signal interrupting the sleep is not the wake-up: the event its watcher pushes is.
    const auto until = SDL_GetTicks64() + static_cast<Uint64>(ms);
    int ready;
    while ((ready = poll(wait.data(), wait.size(), ms)) < 0 && errno == EINTR) {
      const Uint64 now = SDL_GetTicks64();
      ms = now < until ? static_cast<int>(until - now) : 0;
    }
    if (ready < 0) return Sdl_Wait(ms);
    if (wait[1].revents & POLLIN) {
      std::uint64_t count;
      (void)!read(wake_fd, &count, sizeof count);
      for (int i = 0; i < 20 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); ++i) SDL_Delay(1);
    }
    for (std::size_t i = 2; i < wait.size(); ++i)
      if (wait[i].revents) Take_Pad_Wake(wait[i].fd, wait[i].revents);
    if (ready == 0) {
      Events_Fetched();  // nothing came: there is nothing to fetch
      return false;
    }
  }
  const unsigned long long before = events_handled;
  SDL_PumpEvents();
  Events_Fetched();
  Take_Queued_Events();
  return events_handled != before;
#else
  return Sdl_Wait(ms);
#endif
}

}  // namespace sdl_host
