// SPDX-License-Identifier: GPL-2.0-or-later
// The headless host's runner: the real game on a virtual clock, played by a script.
// Used by ordnax-headless and by the end-to-end tests (see docs/headless.md for the script
// language).
#pragma once

#include <cstdint>
#include <string>

struct Headless_Options {
  std::uint32_t seed = 1;              // every re-seed of the game's generator derives from it
  std::string out_dir = ".";           // where snap, dump, console, state and the final files go
  std::string trace_file;              // host events worth asserting, one a line; empty: none
  std::string script;                  // the script's text
  std::string script_name = "script";  // for messages
  // The last tournament's recording is kept in this file, as the window keeps it in the user's
  // state folder (host/recorder.h); empty: none. The script's own keys and mouse are recorded,
  // each at the read where it was played.
  std::string last_recording;
  // The tournament that file holds, when it was left, is taken up first: its inputs are played
  // again at their reads, from its seed and settings, and the script plays on from where it was
  // left. One that was won, or none, leaves the run as it is.
  bool resume = false;
};

// Runs game_main (normally Main_Program) in the current directory under the headless host;
// format_state (normally Format_Game_State) writes the game state for `state` and the final
// files, so the host needs to know nothing of the game's globals.
// Returns the exit status: the game's own (0 normal end, 1 fatal), 0 when the script is used
// up or says quit, 2 for a script that does not parse or a recording that cannot be resumed, 3 when the game hangs, 4
// when the game breaks a rule the window's host relies on: the frame or the palette changed without a fresh
// Host_Frame() or Host_Palette() call since the last wait or read, or the picture moved on
// between two empty reads of a kind with no wait and no input between them.
int Headless_Run(const Headless_Options& options, void (*game_main)(), std::string (*format_state)());

// What the last run left behind, for tests that run the game in-process.
struct Console_Grid;
const Console_Grid& Headless_Console();
double Headless_Virtual_Seconds();
