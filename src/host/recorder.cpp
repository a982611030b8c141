// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/host_common.h"

namespace {
struct Sink {
  std::FILE* file = nullptr;  // none yet (the last tournament's, until one begins): the lines wait in `held`
  bool stamped = false;       // a recording; else a plain script
  std::string hint;           // the name its header's replay line gives
  std::string held;
};

struct Writer {
  std::vector<Sink> sinks;
  Recording header;
  bool header_written = false;
  std::function<int(std::string&)> open_last_folder;
  std::string last_name;
  const std::optional<std::string>* (*replayed_settings)() = nullptr;
  std::chrono::steady_clock::time_point last_sync{};
};
Writer w;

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
  const auto now = std::chrono::steady_clock::now();
  if (now - w.last_sync < std::chrono::seconds(1)) return;
  w.last_sync = now;
  for (Sink& sink : w.sinks)
    if (sink.stamped && sink.file) fdatasync(fileno(sink.file));
}

void Emit(const std::string& plain, const Recorded& stamped) {
  if (!w.header_written) {
    w.header_written = true;
    for (Sink& sink : w.sinks)
      if (sink.stamped) Write(sink, Recording_Header(w.header, sink.hint));
  }
  for (Sink& sink : w.sinks) {
    if (!sink.stamped && !plain.empty()) Write(sink, plain + "\n");
    if (sink.stamped) Write(sink, Recording_Line(stamped));
  }
  Sync();
}

// The settings the game starts from go into the header; a replay's game reads its recording's.
bool Settings_Read(bool& ok, std::string& bytes, Host_Read_Error& error) {
  if (const std::optional<std::string>* kept = w.replayed_settings ? w.replayed_settings() : nullptr) {
    ok = kept->has_value();
    bytes = kept->value_or("");
    if (!ok) error = {Host_Read_Error::No_File, std::strerror(ENOENT)};
  }
  if (!w.header_written) {
    w.header.settings.reset();
    if (ok) w.header.settings = bytes.substr(0, Recording_Settings_Size);
    if (w.header.settings) w.header.settings->resize(Recording_Settings_Size, '\0');
  }
  return ok;
}

// Writes what the run has played so far into a new file beside the last recording, made 0600
// through the folder's descriptor and never through a link, and gives it the last one's name.
bool Name_Last(Sink& sink, std::string& error) {
  const int folder = w.open_last_folder(error);
  if (folder < 0) return false;
  const std::string temp = w.last_name + "." + std::to_string(getpid()) + ".new";
  const int fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  std::FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
  bool ok = file && std::fputs(sink.held.c_str(), file) >= 0 && std::fflush(file) == 0 && fdatasync(fd) == 0 &&
            renameat(folder, temp.c_str(), folder, w.last_name.c_str()) == 0;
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

void Recorder_Begin(const Recorder_Files& files, std::uint32_t seed,
                    const std::optional<std::string>* (*replayed_settings)()) {
  w = Writer{};
  w.header.seed = seed;
  w.replayed_settings = replayed_settings;
  Host_Settings_Read = Settings_Read;
  if (!files.script.empty()) {
    if (std::FILE* file = std::fopen(files.script.c_str(), "w")) {
      std::fprintf(file, "# Played in the window. Replay: ordnax-headless --seed %u %s\n", seed, files.script.c_str());
      std::fflush(file);
      w.sinks.push_back({file, false, files.script, ""});
    } else {
      std::fprintf(stderr, "ordnax: cannot record into %s\n", files.script.c_str());
    }
  }
  if (!files.recording.empty()) {
    if (std::FILE* file = std::fopen(files.recording.c_str(), "w"))
      w.sinks.push_back({file, true, files.recording, ""});
    else
      std::fprintf(stderr, "ordnax: cannot record into %s: %s\n", files.recording.c_str(), std::strerror(errno));
  }
  if (files.open_last_folder) {
    w.open_last_folder = files.open_last_folder;
    w.last_name = files.last_name;
    w.sinks.push_back({nullptr, true, files.last_shown, ""});
  }
}

bool Recorder_Writing() { return !w.sinks.empty(); }

void Recorder_Write(const std::string& plain, const Recorded& stamped) {
  if (Recorder_Writing()) Emit(plain, stamped);
}

void Recorder_Write_Mark(const Recorded& mark) {
  if (!Recorder_Writing()) return;
  Emit("", mark);
  // The run becomes the last tournament's recording as soon as one begins.
  if (mark.kind != Recorded::Begin) return;
  for (Sink& sink : w.sinks) {
    if (sink.file || !sink.stamped) continue;
    if (std::string error; !Name_Last(sink, error)) {
      std::fprintf(stderr, "ordnax: cannot keep the last tournament's recording in %s: %s\n", sink.hint.c_str(),
                   error.c_str());
    }
  }
  std::erase_if(w.sinks, [](const Sink& sink) { return !sink.file; });  // one that failed is not tried again
}

void Recorder_Finish(const Recorded& end) {
  if (w.header_written) Emit("", end);
  for (Sink& sink : w.sinks) {
    if (!sink.file) continue;
    if (sink.stamped) fdatasync(fileno(sink.file));
    std::fclose(sink.file);
  }
  Host_Settings_Read = nullptr;
  w = Writer{};
}
