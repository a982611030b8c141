// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's recorder: what the game took from the player, written as it is taken.
//
// ORDNAX_RECORD=FILE writes it as a plain script for the headless runner, so a game played in
// the window can become a regression test: typed keys replay as `key`, the arrows the keyboard
// polls saw held as `hold` with their number of polls, clicks as `mouse` and `click`; the first
// line names the seed to replay it with. A recording (--record FILE, and the last tournament
// kept in the user's state folder) has the same commands after a header, each stamped with its
// moment (host/recording.h), and the mouse where the target prompt read it: enough for the
// window to play it back as it was played. The files themselves are host/recorder.h's.

#include <random>
#include <string>

#include "host/headless_script.h"
#include "host/places.h"
#include "host/recorder.h"
#include "host/recording.h"
#include "host/sdl_internal.h"

namespace sdl_host {
namespace {
struct Recorder {
  bool on = false;
  bool seeding = false;
  std::uint32_t seed = 0;
  unsigned reseeds = 0;
  int hold_scan = -1;  // the key the keyboard polls have seen held, and for how many polls
  long hold_polls = 0;
  Recorded hold_start;  // the moment the hold's first poll saw it
  int mouse_x = -1, mouse_y = -1;

  // One command: as it stands in a plain script (empty: none there), and stamped.
  void Line(const std::string& plain, const Recorded& stamped) {
    End_Hold();
    Recorder_Write(plain, stamped);
  }
  void End_Hold() {
    if (hold_polls == 0) return;
    hold_start.a = hold_polls;
    Recorder_Write("hold " + Script_Scan_Name(hold_scan) + " " + std::to_string(hold_polls), hold_start);
    hold_polls = 0;
    hold_scan = -1;
  }
  bool On() const { return on && Recorder_Writing(); }
};
Recorder r;

Recorded Now(Recorded::Kind kind) {
  Recorded line;
  line.kind = kind;
  line.time = Play_Time();
  line.read = Input_Reads();
  return line;
}

const std::optional<std::string>* Replayed_Settings() { return Replaying() ? &Replay_Settings() : nullptr; }
}  // namespace

void Recorder_Start(const Recorder_Options& options) {
  r = Recorder{};
  r.on = true;
  r.seed = options.seed ? *options.seed : std::random_device{}() % 100000 + 1;
  Recorder_Files files;
  files.script = options.script;
  files.recording = options.recording;
  if (options.last) {
    files.open_last_folder = Open_Last_Recording_Folder;
    files.last_name = Last_Recording_Name;
    files.last_shown = Last_Recording_File();
  }
  Recorder_Begin(files, r.seed, Replayed_Settings);
  r.seeding = Recorder_Writing() || options.seed.has_value();
}

void Recorder_Stop() {
  if (!r.on) return;
  r.End_Hold();
  Recorder_Finish(Now(Recorded::End));
  r = Recorder{};
}

void Recorder_Typed(const std::string& key) {
  if (!r.On()) return;
  const std::string name = Script_Key_Name(key);
  // A held arrow repeats its typed entry too; the hold itself replays those polls.
  std::string entry;
  int scan = -1;
  if (r.hold_polls > 0 && !name.empty() && Script_Key(name, entry, scan) && scan == r.hold_scan) return;
  Recorded line = Now(Recorded::Key);
  line.entry = key;
  r.Line(name.empty() ? "# a key no script can type" : "key " + name, line);
}

void Recorder_Polled(int event) {
  if (!r.On()) return;
  if (event >= 0 && event == r.hold_scan) {
    ++r.hold_polls;
    return;
  }
  r.End_Hold();
  // Only the arrows are read as held keys: Up, Down, Left, Right.
  if (event == 72 || event == 80 || event == 75 || event == 77) {
    r.hold_scan = event;
    r.hold_polls = 1;
    r.hold_start = Now(Recorded::Hold);
    r.hold_start.scan = event;
  }
}

void Recorder_Click(int x, int y) {
  if (!r.On()) return;
  Recorded at = Now(Recorded::Mouse);
  at.a = x;
  at.b = y;
  r.mouse_x = x;
  r.mouse_y = y;
  r.Line("mouse " + std::to_string(x) + " " + std::to_string(y), at);
  r.Line("click", Now(Recorded::Click));
}

void Recorder_Mouse(int x, int y) {
  if (!r.On() || (x == r.mouse_x && y == r.mouse_y)) return;
  r.mouse_x = x;
  r.mouse_y = y;
  Recorded at = Now(Recorded::Mouse);
  at.a = x;
  at.b = y;
  r.Line("", at);
}

void Recorder_Mark(Recorded::Kind kind) {
  if (!r.On()) return;
  r.End_Hold();
  Recorder_Write_Mark(Now(kind));
}

bool Recorder_Seed(std::uint32_t& seed) {
  if (!r.seeding) return false;
  seed = Script_Seed(r.seed, r.reseeds++);
  return true;
}

}  // namespace sdl_host
