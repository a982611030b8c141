// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the real game in-process on the headless host, in a fresh directory holding a copy of
// DATA, and hands back what a player would have seen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Game_Run {
  int status = -1;
  std::string dir;                    // the run's directory (outputs land here too)
  std::vector<std::string> console;   // the 25 rows of the text console at the end
  std::vector<std::string> attrs;     // their attributes, two hex digits a cell
  std::vector<std::uint8_t> frame;    // 64 000 palette indices at the end
  std::vector<std::uint8_t> palette;  // 768 6-bit values at the end
  double virtual_seconds = 0;

  std::string Read(const std::string& name) const;  // a file the run wrote
  int Pixel(int x, int y) const { return frame[static_cast<std::size_t>(y * 320 + x)]; }
};

// The running test's own directory under the build's test runs. Run_Game makes it afresh; when
// the test ends without a failure it is removed with all it holds, a failed test keeps it for a
// look.
std::string Test_Run_Dir();

// The game's main program unless another entry is given; `prepare` may change the run's
// directory (remove or damage a data file) before the game starts.
Game_Run Run_Game(const std::string& script, void (*entry)() = nullptr,
                  void (*prepare)(const std::string& dir) = nullptr, std::uint32_t seed = 1);

// As Run_Game with the runner's options as given (its script, seed, last recording, resume),
// in the directory `name` under the test's own: made afresh with DATA (then given to `prepare`)
// when `fresh`, else the run goes on in what the last one left there.
struct Headless_Options;
Game_Run Run_Game_With(const Headless_Options& options, const std::string& name, bool fresh,
                       void (*prepare)(const std::string& dir) = nullptr);

// The player's keys from the start of the whole program to its first round with the default
// settings: the start-up log, the title and the main menu take one each, then START GAME; the
// players are named AL and BO and leave the shop at once.
inline const std::string Keys_To_Round =
    "key Enter\nkey Enter\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n"
    "type AL\nkey Enter\ntype BO\nkey Enter\nkey Enter\nkey Enter\n";

// A script line `key NAME` repeated count times.
std::string Keys(const std::string& name, int count);
// A text's lines, without their line ends (a trace, a state file).
std::vector<std::string> Lines(const std::string& text);

// The game state of a run's state file as name -> value text.
std::string State_Value(const std::string& state_text, const std::string& name);
