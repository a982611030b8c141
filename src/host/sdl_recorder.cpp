// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's recorder: what the game took from the player, written as it is taken.
//
// ORDNAX_RECORD=FILE writes it as a plain script for the headless runner, so a game played in
// the window can become a regression test: typed keys replay as `key`, the arrows the keyboard
// polls saw held as `hold` with their number of polls, clicks as `mouse` and `click`; the first
// line names the seed to replay it with. A recording (--record FILE, and the last tournament
// kept in the user's state folder) has the same commands after a header, each stamped with its
// moment (host/recording.h), and the mouse where the target prompt read it: enough for the
// window to play it back as it was played.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/headless_script.h"
#include "host/host_common.h"
#include "host/places.h"
#include "host/recording.h"
#include "host/sdl_internal.h"

namespace sdl_host {
namespace {
struct Sink {
  std::FILE* file = nullptr;  // none yet (the last tournament's, until one begins): the lines wait in `held`
  bool stamped = false;       // a recording; else a plain script
  std::string hint;           // the name its header's replay line gives
  std::string held;
};

struct Recorder {
  std::vector<Sink> sinks;
  Recording header;
  bool header_written = false;
  bool seeding = false;
  unsigned reseeds = 0;
  int hold_scan = -1;  // the key the keyboard polls have seen held, and for how many polls
  long hold_polls = 0;
  Recorded hold_start;  // the moment the hold's first poll saw it
  int mouse_x = -1, mouse_y = -1;
  Clock::time_point last_sync{};

  void Write(Sink& sink, const std::string& text) {
    if (!sink.file) {
      sink.held += text;
      return;
    }
    std::fputs(text.c_str(), sink.file);
    std::fflush(sink.file);
  }
  // A crash keeps what was written; a power cut what was synced, at most a second ago.
  void Sync() {
    const Clock::time_point now = Clock::now();
    if (now - last_sync < std::chrono::seconds(1)) return;
    last_sync = now;
    for (Sink& sink : sinks)
      if (sink.stamped && sink.file) fdatasync(fileno(sink.file));
  }
  void Header() {
    if (header_written) return;
    header_written = true;
    for (Sink& sink : sinks)
      if (sink.stamped) Write(sink, Recording_Header(header, sink.hint));
  }
  // One command: as it stands in a plain script (empty: none there), and stamped.
  void Line(const std::string& plain, const Recorded& stamped) {
    End_Hold();
    Emit(plain, stamped);
  }
  void Emit(const std::string& plain, const Recorded& stamped) {
    Header();
    for (Sink& sink : sinks) {
      if (!sink.stamped && !plain.empty()) Write(sink, plain + "\n");
      if (sink.stamped) Write(sink, Recording_Line(stamped));
    }
    Sync();
  }
  void End_Hold() {
    if (hold_polls == 0) return;
    hold_start.a = hold_polls;
    Emit("hold " + Script_Scan_Name(hold_scan) + " " + std::to_string(hold_polls), hold_start);
    hold_polls = 0;
    hold_scan = -1;
  }
  bool On() const { return !sinks.empty(); }
};
Recorder r;

Recorded Now(Recorded::Kind kind) {
  Recorded line;
  line.kind = kind;
  line.time = Play_Time();
  line.read = Input_Reads();
  return line;
}

// The settings the game starts from go into the header; a replay's game reads its recording's.
bool Settings_Read(bool& ok, std::string& bytes, Host_Read_Error& error) {
  if (Replaying()) {
    const std::optional<std::string>& kept = Replay_Settings();
    ok = kept.has_value();
    bytes = kept.value_or("");
    if (!ok) error = {Host_Read_Error::No_File, std::strerror(ENOENT)};
  }
  if (!r.header_written) {
    r.header.settings.reset();
    if (ok) r.header.settings = bytes.substr(0, Recording_Settings_Size);
    if (r.header.settings) r.header.settings->resize(Recording_Settings_Size, '\0');
  }
  return ok;
}

// Writes what the run has played so far into a new file beside the last recording, made 0600
// through the folder's descriptor and never through a link, and gives it the last one's name.
bool Name_Last(Sink& sink, std::string& error) {
  const int folder = Open_Last_Recording_Folder(error);
  if (folder < 0) return false;
  const std::string temp = std::string(Last_Recording_Name) + "." + std::to_string(getpid()) + ".new";
  const int fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  std::FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
  bool ok = file && std::fputs(sink.held.c_str(), file) >= 0 && std::fflush(file) == 0 && fdatasync(fd) == 0 &&
            renameat(folder, temp.c_str(), folder, Last_Recording_Name) == 0;
  if (!ok) {
    error = std::strerror(errno);
    if (file)
      std::fclose(file);
    else if (fd >= 0)
      close(fd);
    if (fd >= 0) unlinkat(folder, temp.c_str(), 0);
  } else {
    sink.file = file;
    sink.held.clear();
  }
  close(folder);
  return ok;
}
}  // namespace

void Recorder_Start(const Recorder_Options& options) {
  r.header.seed = options.seed ? *options.seed : std::random_device{}() % 100000 + 1;
  Host_Settings_Read = Settings_Read;
  if (!options.script.empty()) {
    if (std::FILE* file = std::fopen(options.script.c_str(), "w")) {
      std::fprintf(file, "# Played in the window. Replay: ordnax-headless --seed %u %s\n", r.header.seed,
                   options.script.c_str());
      std::fflush(file);
      r.sinks.push_back({file, false, options.script, ""});
    } else {
      std::fprintf(stderr, "ordnax: cannot record into %s\n", options.script.c_str());
    }
  }
  if (!options.recording.empty()) {
    if (std::FILE* file = std::fopen(options.recording.c_str(), "w"))
      r.sinks.push_back({file, true, options.recording, ""});
    else
      std::fprintf(stderr, "ordnax: cannot record into %s: %s\n", options.recording.c_str(), std::strerror(errno));
  }
  if (options.last) r.sinks.push_back({nullptr, true, Last_Recording_File(), ""});
  r.seeding = r.On() || options.seed.has_value();
}

void Recorder_Stop() {
  r.End_Hold();
  if (r.header_written) r.Emit("", Now(Recorded::End));
  for (Sink& sink : r.sinks) {
    if (!sink.file) continue;
    if (sink.stamped) fdatasync(fileno(sink.file));
    std::fclose(sink.file);
  }
  Host_Settings_Read = nullptr;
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
  r.Line("", Now(kind));
  // The run becomes the last tournament's recording as soon as one begins.
  if (kind != Recorded::Begin) return;
  for (Sink& sink : r.sinks) {
    if (sink.file || !sink.stamped) continue;
    if (std::string error; !Name_Last(sink, error)) {
      std::fprintf(stderr, "ordnax: cannot keep the last tournament's recording in %s: %s\n", sink.hint.c_str(),
                   error.c_str());
    }
  }
  std::erase_if(r.sinks, [](const Sink& sink) { return !sink.file; });  // one that failed is not tried again
}

bool Recorder_Seed(std::uint32_t& seed) {
  if (!r.seeding) return false;
  seed = Script_Seed(r.header.seed, r.reseeds++);
  return true;
}

}  // namespace sdl_host
