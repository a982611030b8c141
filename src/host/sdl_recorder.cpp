// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's recorder: ORDNAX_RECORD=FILE writes what the game took from the player as a
// script for the headless runner, so a game played in the window can become a regression test.
// Typed keys replay as `key`, the arrows the keyboard polls saw held as `hold` with their number
// of polls, clicks as `mouse` and `click`; the first line names the seed to replay it with.

#include <cstdio>
#include <random>
#include <string>

#include "host/headless_script.h"
#include "host/sdl_internal.h"

namespace sdl_host {
namespace {
struct Recorder {
  std::FILE* file = nullptr;
  unsigned seed = 0;  // the base of the run's re-seeds, as `--seed` gives them to the runner
  unsigned reseeds = 0;
  int hold_scan = -1;  // the key the keyboard polls have seen held, and for how many polls
  long hold_polls = 0;

  void Line(const std::string& line) {
    if (!file) return;
    End_Hold();
    std::fprintf(file, "%s\n", line.c_str());
    std::fflush(file);
  }
  void End_Hold() {
    if (!file || hold_polls == 0) return;
    std::fprintf(file, "hold %s %ld\n", Script_Scan_Name(hold_scan).c_str(), hold_polls);
    std::fflush(file);
    hold_polls = 0;
    hold_scan = -1;
  }
};
Recorder r;
}  // namespace

void Recorder_Start(const char* path) {
  r.file = std::fopen(path, "w");
  if (!r.file) {
    std::fprintf(stderr, "ordnax: cannot record into %s\n", path);
    return;
  }
  r.seed = std::random_device{}() % 100000 + 1;
  std::fprintf(r.file, "# Played in the window. Replay: ordnax-headless --seed %u %s\n", r.seed, path);
}

void Recorder_Stop() {
  r.End_Hold();
  if (r.file) std::fclose(r.file);
  r.file = nullptr;
}

void Recorder_Typed(const std::string& key) {
  if (!r.file) return;
  const std::string name = Script_Key_Name(key);
  // A held arrow repeats its typed entry too; the hold itself replays those polls.
  std::string entry;
  int scan = -1;
  if (r.hold_polls > 0 && !name.empty() && Script_Key(name, entry, scan) && scan == r.hold_scan) return;
  r.Line(name.empty() ? "# a key no script can type" : "key " + name);
}

void Recorder_Polled(int event) {
  if (!r.file) return;
  if (event >= 0 && event == r.hold_scan) {
    ++r.hold_polls;
    return;
  }
  r.End_Hold();
  // Only the arrows are read as held keys: Up, Down, Left, Right.
  if (event == 72 || event == 80 || event == 75 || event == 77) {
    r.hold_scan = event;
    r.hold_polls = 1;
  }
}

void Recorder_Click(int x, int y) { r.Line("mouse " + std::to_string(x) + " " + std::to_string(y) + "\nclick"); }

bool Recorder_Seed(std::uint32_t& seed) {
  if (!r.file) return false;
  seed = Script_Seed(r.seed, r.reseeds++);
  return true;
}

}  // namespace sdl_host
