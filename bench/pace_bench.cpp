// SPDX-License-Identifier: GPL-2.0-or-later
// The computers' pace in the real window, on the wall clock: an all-computer tournament (two
// seats of each level, nobody holding Tab) played by the SDL host as a player would watch it,
// with the same watch of the computers' hands as `computer_bench pace`. Run it under a display,
// in a directory holding DATA, e.g. through bench/run; `pace_bench N` plays N rounds (3 by
// default, seven to ten minutes).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ai/kinds.h"
#include "core/state.h"
#include "flow/program.h"
#include "flow/tournament.h"
#include "host/extended_keys.h"
#include "host/host_sdl.h"
#include "pace_watch.h"
#include "screen/hand.h"
#include "seats/seats.h"

namespace {
constexpr int Seats = 2 * Computer_Levels;

double Wall_Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The name screens, typed: each seat's kind stepped to its level (seat s plays level (s - 1) % 4 + 1),
// then Enter for a random name.
struct Entry {
  int player = 0, steps_left = 0;
} entry;

bool Entry_Take(Hand_Place place, int player) {
  if (place != Hand_Place::Name_Entry) return false;
  entry = Entry{player, (player - 1) % Computer_Levels + 1};
  return true;
}
void Entry_Release(Hand_Place) {}
std::string Entry_Key(const std::string&) {
  if (entry.steps_left == 0) return "\r";
  --entry.steps_left;
  return std::string(Key_Right);
}
void Entry_Hold() {}
void Entry_Mouse(bool) {}
void Entry_Limit(const Mouse_Limit&) {}
int Entry_Nothing() { return 0; }
constexpr Player_Hand Entry_Hand = {Entry_Take,  Entry_Release, Entry_Key,     Entry_Hold,   Entry_Mouse,
                                    Entry_Limit, Entry_Nothing, Entry_Nothing, Entry_Nothing};

// "Press any key to start...", answered as a player would.
void Press_Enter() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_RETURN;
  e.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}
}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  Install_Hand(Entry_Hand);                      // before the seats' hand, which takes every name screen
  Install_Hand(pace::Watching_Computer_Hand());  // before the seats' hands, or the computers' loops pass it by
  Install_Seat_Hands();
  pace::Use_Clock(Wall_Seconds);
  if (!Host_Sdl_Start()) return 1;
  const double t0 = Wall_Seconds();
  Assign_Defaults();
  Press_Enter();
  Start_Up();
  NumPlayers = Seats;
  NumGames = static_cast<Integer>(rounds);
  Play_Tournament();
  char heading[160];
  std::snprintf(heading, sizeof heading,
                "pace in the window: a tournament of %d rounds among %d computers, two of each level, %.0f s on the "
                "wall clock",
                rounds, Seats, Wall_Seconds() - t0);
  pace::Print(heading, 0);
  Host_Sdl_Stop(0);
  return 0;
}
