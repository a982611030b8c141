// SPDX-License-Identifier: GPL-2.0-or-later
// The command lines of the game and of the headless runner: a handful of options, each
// refusal one line for standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where the guests' server listens (--host): an IPv4 address (0.0.0.0 every interface) and a
// port (0 for any free one).
struct Host_Address {
  std::string address = "0.0.0.0";
  int port = 28645;
};

// What the game's command line asks for.
struct Game_Options {
  enum class Action { Play, Help, Version, Refuse };
  Action action = Action::Play;
  std::optional<bool> full_screen;   // --fullscreen or --window (the last one given): this run only
  bool sound = true;                 // --nosound: no sound server, no mailbox, no complaint
  std::optional<Host_Address> host;  // --host, --host=PORT or --host=ADDRESS:PORT: guests join in a browser
  std::string record;                // --record FILE: the game recorded into FILE as it is played
  std::string replay;                // --replay FILE: a recording played back in the window
  bool resume = false;               // --resume: the last tournament taken up where it was left
  std::string refusal;               // with Refuse: the line to print, the exit status is 2
};

// Parses ordnax's arguments (argv[1] on). An unknown option, a value given to an option that
// takes none, or any other argument refuses the whole line.
Game_Options Parse_Game_Options(int argc, const char* const* argv);
// The text --help prints, lines ended by '\n'.
extern const char* const Game_Help;

// The choices of this run: set by the game's entry before the SDL host starts, read by the
// host (the sound, the full screen at start). Tests leave the defaults.
inline Game_Options Run_Options;

// A whole decimal number 0..max with nothing around it: no sign, no blanks, no other letters.
std::optional<std::uint64_t> Parse_Number(std::string_view text, std::uint64_t max);
// The value of --host=: PORT, or ADDRESS:PORT with ADDRESS four numbers 0..255 with dots or
// "localhost" (127.0.0.1); nullopt for anything else.
std::optional<Host_Address> Parse_Host_Address(std::string_view text);
