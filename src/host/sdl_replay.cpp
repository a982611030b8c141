// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host playing a recording back (ordnax --replay, --resume), and the clock recordings
// are stamped with.
//
// The game is the same program from the same seed and settings, so it makes the same input
// reads in the same order however long each took: each input is put where the keyboard or the
// mouse would have put it at the read the recording names, once the replay's clock has come to
// its moment. Between two inputs the game's reads find nothing and do not yield (the waits keep
// the pace), and no key of the player's reaches the game.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host/sdl_internal.h"

namespace sdl_host {
namespace {
constexpr double Fast_Speed = 8;
// A recording cut off by a crash has no end: the replay shows its last input's outcome so long.
constexpr double Cut_Off_Tail_Seconds = 2;

struct Play_Clock {
  double at = 0;
  Clock::time_point since{};
  double speed = 1;
  double Now() const { return at + std::chrono::duration<double>(Clock::now() - since).count() * speed; }
  void Set(double seconds, double new_speed) {
    at = seconds;
    since = Clock::now();
    speed = new_speed;
  }
};
Play_Clock play;
unsigned long long reads = 0;

struct Replay {
  bool on = false;
  bool virtual_clock = false;
  bool paused = false;
  Recording recording;
  std::size_t next = 0, stop = 0;
  int hold_scan = -1;  // the arrow the recording holds, for how many more polls
  long long hold_left = 0;
};
Replay replay;

double Pace_Speed() {
  if (replay.virtual_clock) return 0;
  if (replay.paused) return 0;
  return keyboard.tab_held ? Fast_Speed : 1;
}

void Follow_Play_Speed() { play.Set(play.Now(), Pace_Speed()); }

// Waits, showing the game, until the replay's clock has come to `moment`.
void Wait_For_Moment(double moment) {
  if (replay.virtual_clock) {
    play.Set(std::max(play.Now(), moment), 0);
    return;
  }
  for (;;) {
    Replay_Hold_While_Paused();
    Take_Queued_Events();
    End_If_Closed();
    const double left = moment - play.Now();
    if (left <= 0) return;
    const Clock::time_point due = Present_If_Changed();
    const auto until = std::min(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(left / std::max(1.0, play.speed))),
                                due);
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    Wait_For_Event(static_cast<int>(std::clamp<long long>(ms, 1, 100)));
  }
}

bool Fits(const Recorded& line, Poll_Kind kind) {
  switch (line.kind) {
    case Recorded::Key: return kind == Poll_Read_Key;
    case Recorded::Hold: return kind == Poll_Keyboard;
    case Recorded::Click: return kind == Poll_Mouse;
    default: return true;
  }
}

void Put(const Recorded& line) {
  switch (line.kind) {
    case Recorded::Key:
      keyboard.typed.clear();
      keyboard.typed.push_back(line.entry);
      break;
    case Recorded::Hold:
      replay.hold_scan = line.scan;
      replay.hold_left = line.a;
      break;
    case Recorded::Mouse:
      mouse.x = static_cast<int>(line.a);
      mouse.y = static_cast<int>(line.b);
      break;
    case Recorded::Click: mouse.click_latched = true; break;
    default: break;
  }
}

// A keyboard poll during a hold sees the arrow down, then once up.
void Step_Hold() {
  if (replay.hold_scan < 0) return;
  const int scan = replay.hold_scan;
  if (replay.hold_left-- > 0) {
    keyboard.events.Press(scan);
    return;
  }
  keyboard.events.Release(scan);
  replay.hold_scan = -1;
}

// The rest is the player's: the pace is real time again, and the window shows the game.
void Go_Live() {
  replay.on = false;
  replay.virtual_clock = false;
  replay.paused = false;
  if (replay.hold_scan >= 0) {
    keyboard.events.Release(replay.hold_scan);
    replay.hold_scan = -1;
  }
  keyboard.swallow_text = false;
  play.Set(play.Now(), 1);
  Pace_From_Now();
  Window_Changed();
  Resume_Music();
}
}  // namespace

double Play_Time() { return play.Now(); }
void Start_Play_Clock() { play.Set(0, Pace_Speed()); }
unsigned long long Input_Reads() { return reads; }

void Replay_Start(const Recording& recording, std::size_t stop, bool virtual_clock) {
  replay = Replay{};
  replay.on = true;
  replay.virtual_clock = virtual_clock;
  replay.recording = recording;
  replay.stop = std::min(stop, recording.lines.size());
  // The clock started at its own pace before the replay was known: a resume's stands still
  // from here to its first moment, so no input is stamped later than it was played.
  play.Set(play.Now(), Pace_Speed());
}

void Replay_End() {
  replay = Replay{};
  play.Set(play.Now(), 1);
}

bool Replaying() { return replay.on; }
bool Replay_Virtual() { return replay.on && replay.virtual_clock; }
const std::optional<std::string>& Replay_Settings() { return replay.recording.settings; }

void Count_Read(Poll_Kind kind) {
  ++reads;
  if (!replay.on) return;
  Replay_Hold_While_Paused();
  const std::vector<Recorded>& lines = replay.recording.lines;
  if (replay.next == replay.stop && !replay.virtual_clock) {
    // No end (a crash cut it off): the last input's outcome is shown a moment.
    Wait_For_Moment((lines.empty() ? 0 : lines.back().time) + Cut_Off_Tail_Seconds);
    Replay_End();
    throw Host_End_Request{0};
  }
  // A hold under way has this poll; the next one begins at a poll of its own.
  const bool held = kind == Poll_Keyboard && replay.hold_scan >= 0;
  if (held) Step_Hold();
  while (replay.next < replay.stop && lines[replay.next].read <= reads) {
    const Recorded& line = lines[replay.next];
    if (line.kind == Recorded::End && !replay.virtual_clock) {
      // The run ended after this read: it still returns what the recording put there.
      if (line.read == reads) break;
      Wait_For_Moment(line.time);
      Replay_End();
      throw Host_End_Request{0};
    }
    if (!Fits(line, kind) || (held && line.kind == Recorded::Hold)) break;
    Wait_For_Moment(line.time);
    Put(line);
    ++replay.next;
  }
  if (kind == Poll_Keyboard && !held) Step_Hold();
  // Taken up at the read where the player left it.
  if (replay.next == replay.stop && replay.virtual_clock &&
      (replay.stop == lines.size() || lines[replay.stop].read <= reads)) {
    if (replay.stop < lines.size()) Wait_For_Moment(lines[replay.stop].time);
    Go_Live();
  }
}

bool Replay_Takes(const SDL_Event& e) {
  if (!replay.on) return false;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      const bool down = e.type == SDL_KEYDOWN;
      const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
      if (sc == SDL_SCANCODE_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))) return false;  // the window's
      if (replay.virtual_clock) return true;
      if (sc == SDL_SCANCODE_TAB) keyboard.tab_held = down;
      if (sc == SDL_SCANCODE_SPACE && down && !e.key.repeat) replay.paused = !replay.paused;
      if (sc == SDL_SCANCODE_ESCAPE && down) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
      Follow_Play_Speed();
      return true;
    }
    case SDL_TEXTINPUT:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_CONTROLLERBUTTONDOWN:  // a pad, as the keyboard, plays nothing into a replay
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: return true;
    default: return false;
  }
}

void Replay_Hold_While_Paused() {
  if (!replay.paused) return;
  while (replay.paused) {
    Take_Queued_Events();
    End_If_Closed();
    Present_If_Changed();
    Wait_For_Event(100);
  }
  Pace_From_Now();
}

}  // namespace sdl_host
