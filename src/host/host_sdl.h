// SPDX-License-Identifier: GPL-2.0-or-later
// Start and stop of the SDL host, for the program's entry and the SDL host's tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/recording.h"

// A recording the window plays from the start of the game up to line `stop`: at its pace
// (--replay), or on the virtual clock, the game going on live after it (--resume). Set by the
// game's entry before Host_Sdl_Start.
struct Host_Sdl_Replay {
  Recording recording;
  std::size_t stop = 0;
  bool virtual_clock = false;
};
inline std::optional<Host_Sdl_Replay> Run_Replay;

// Makes SIGTERM, SIGINT and SIGHUP end the game as closing the window does: at the next wait
// or poll, within a few milliseconds, with status 0 and nothing saved. Called by the program's
// entry before Host_Sdl_Start (SDL then leaves these signals to us).
void Host_Sdl_End_On_Signals();
// Opens the window (960 x 720, resizable). False, with the reason on standard error, when no
// video device can be had.
bool Host_Sdl_Start();
// Shows the console for a moment after a fatal end (so its message can be read), then closes
// the window.
void Host_Sdl_Stop(int status);

// For tests: brings the window up to date and reads what it shows back as ARGB pixels of its
// surface; also the number of presents made so far.
bool Host_Sdl_Read_Back(std::vector<std::uint32_t>& pixels, int& w, int& h);
long long Host_Sdl_Present_Count();
// Presents at once whatever changed, whatever the display rate (for measuring a present).
void Host_Sdl_Present_Now();
// The real time all waits so far asked for (for comparing pacing with the wall clock).
double Host_Sdl_Requested_Wait_Seconds();
// Processes pending SDL events as the host does inside waits (tests push events first).
void Host_Sdl_Pump();
// Resizes the window and lets the host see it.
void Host_Sdl_Resize(int w, int h);
