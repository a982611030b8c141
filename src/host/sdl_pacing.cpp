// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's pacing: the game's waits turned into real time, the idle yield of input reads,
// the clock the game reads, and ending the game when the window is closed.
//
// Waits sleep on a deadline accumulator, so many tiny waits add up exactly and nothing spins.
// An input read that finds nothing waits on SDL events briefly (waking at once on an event),
// unless the game already paced itself since that kind of read was last made: a loop that
// paces itself keeps its exact pace, a loop that only polls sleeps. Every wait presents what
// changed as the display rate allows. While the game allows fast forward, Tab held makes the
// waits go eight times as fast, the deadline ahead following it as it goes down and up.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "host/host.h"
#include "host/host_sdl.h"
#include "host/sdl_internal.h"

namespace sdl_host {
namespace {
using namespace std::chrono_literals;

constexpr auto Unit = std::chrono::duration<double>(Host_Delay_Unit_Seconds);
// How long an empty poll may wait for an event. An event (a close, a signal) ends the wait at
// once, so this only bounds how often an idle menu wakes up: 10 times a second.
constexpr auto Idle_Yield = 100ms;
constexpr auto Max_Lag = 100ms;  // a wait that falls further behind starts afresh
// Each count of the start-up calibration: the delay unit is a fixed real time here, so the
// count paces nothing and needs only to be long enough to give a steady figure.
constexpr double Speed_Count_Seconds = 0.012;
// How many times as fast the waits go while the game allows fast forward and Tab is held.
constexpr double Fast_Forward_Speed = 8;

struct Pacing {
  Clock::time_point pace;  // deadline accumulator of the waits
  double speed = 1;        // the speed the accumulator's time still ahead was counted at
  bool fast_forward_allowed = false;
  unsigned long long waits = 0;
  double requested_wait = 0;  // seconds, for the pacing benchmark
  unsigned long long waits_seen[Poll_Kinds]{};
  Clock::time_point last_clock_service{};
  double day_offset = 0;  // seconds since midnight at `start`
  Clock::time_point start;
};
Pacing p;

// Waits for an SDL event until `wake` (to the next millisecond); true when an event came (it is
// handled). A signal comes as an event too (see Host_Sdl_End_On_Signals), so the wait is one
// sleep however long, and a close or a signal ends it at once.
bool Wait_Event_Until(Clock::time_point wake) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
  if (ms <= 0 || Quit_Requested()) return false;
  return Wait_For_Event(static_cast<int>(ms));
}

// A replay plays faster with Tab held whoever played it.
double Speed_Now() { return (p.fast_forward_allowed || Replaying()) && keyboard.tab_held ? Fast_Forward_Speed : 1; }

// Tab pressed or let go (or fast forward allowed or no longer): the part of the waits still
// ahead goes at the new speed from this moment.
void Follow_Speed() {
  const double speed = Speed_Now();
  if (speed == p.speed) return;
  const Clock::time_point now = Clock::now();
  if (p.pace > now) p.pace = now + std::chrono::duration_cast<Clock::duration>((p.pace - now) * (p.speed / speed));
  p.speed = speed;
}

// Sleeps until the accumulator's deadline (up to a millisecond after it: the accumulator makes
// the next wait that much shorter), presenting what changes as the display rate allows,
// following the speed as Tab goes down and up, and ends the game on a close or a signal. A
// deadline within a frame of the next present is slept in one: the present on waking then
// shows the game as it is at that moment, never ahead of it, and the waits of an animation
// wake the machine once a frame.
void Sleep_Until_Pace() {
  // The game draws nothing while it sleeps here: after the first look, the frame needs another
  // only when its present was put off to the display rate, or an event came (the pointer moved,
  // the window was uncovered).
  bool look = true;
  unsigned long long events_seen = events_handled;
  for (;;) {
    // Asking the window system for events costs a dozen system calls; the wait below asks it
    // anyway, and wakes at once for anything that comes.
    Take_Queued_Events();
    End_If_Closed();
    Follow_Speed();
    const Clock::time_point deadline = p.pace;
    look = look || events_seen != events_handled;
    events_seen = events_handled;
    Clock::time_point due = look ? Present_If_Changed() : Clock::time_point::max();
    if (Clock::now() >= deadline) return;
    if (due != Clock::time_point::max() && deadline < due + screen.refresh) due = deadline;
    Wait_Event_Until(std::min(deadline, due));
    look = due != Clock::time_point::max();
  }
}

double Seconds_Since_Midnight_Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const double fraction = std::chrono::duration<double>(since_epoch).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (fraction - std::floor(fraction));
}
}  // namespace

void Start_Clock() {
  p.start = Clock::now();
  p.day_offset = Seconds_Since_Midnight_Now();
  p.pace = p.start;
  Start_Play_Clock();
}

void Pace_From_Now() { p.pace = Clock::now(); }

bool Fast_Forward_Allowed() { return p.fast_forward_allowed; }

void End_If_Closed() {
  if (!Quit_Requested()) return;
  Clear_Quit();  // delivered once
  Replay_End();
  throw Host_End_Request{0};
}

void Input_Poll(Poll_Kind kind, bool (*found)()) {
  if (Before_Input_Read) Before_Input_Read(kind);
  Drain_Events();
  End_If_Closed();
  Count_Read(kind);
  // A replay's reads are answered by its recording at once; its waits keep the pace.
  if (Replaying()) return;
  const bool paced = p.waits_seen[kind] != p.waits;
  p.waits_seen[kind] = p.waits;
  // A loop that paces itself is shown by its own waits, the next one a moment away: comparing
  // the frame here as well would do it twice a pass for nothing.
  if (paced) return;
  if (found()) {
    Present_If_Changed();
    return;
  }
  Clock::time_point wake = Clock::now() + Idle_Yield;
  wake = std::min({wake, Present_If_Changed(), Pads_Due()});
  if (Wait_Event_Until(wake))
    Drain_Events();
  else
    Advance_Pads();  // an arrow's repeat, the cursor's step
  Present_If_Changed();
  End_If_Closed();
}

}  // namespace sdl_host

using sdl_host::Clock;
using sdl_host::p;
using namespace std::chrono_literals;

// ---- The host calls: clock and pacing

float Host_Clock() {
  const Clock::time_point now = Clock::now();
  if (now - p.last_clock_service > 16ms) {  // loops that only read the clock still show the screen
    p.last_clock_service = now;
    sdl_host::Drain_Events();
    sdl_host::End_If_Closed();  // the start-up calibration reads the clock for three seconds
    sdl_host::Present_If_Changed();
  }
  const double elapsed = std::chrono::duration<double>(now - p.start).count();
  return static_cast<float>(std::fmod(p.day_offset + elapsed, 86400.0));
}

double Host_Speed_Count_Seconds() {
  // The clock the game reads is a single: late in the day it moves in steps of 4 or 8 ms, a
  // good part of a short count. Starting just after a step and counting a whole number of steps
  // makes the count last what it says.
  const float t = Host_Clock();
  const double tick = static_cast<double>(std::nextafter(t, 86400.0f) - t);
  while (Host_Clock() == t) {
  }
  return std::max(1.0, std::ceil(sdl_host::Speed_Count_Seconds / tick)) * tick;
}

void Host_Allow_Fast_Forward(bool allowed) { p.fast_forward_allowed = allowed; }

void Host_Wait_Counts(long long counts, long long delay_count) {
  ++p.waits;
  sdl_host::Replay_Hold_While_Paused();
  if (counts <= 0 || delay_count <= 0 || sdl_host::Replay_Virtual()) return;
  sdl_host::Follow_Speed();
  const double units = static_cast<double>(counts) / static_cast<double>(delay_count) / p.speed;
  p.requested_wait += Host_Delay_Unit_Seconds * units;
  const Clock::time_point now = Clock::now();
  if (p.pace < now - sdl_host::Max_Lag) p.pace = now;
  p.pace += std::chrono::duration_cast<Clock::duration>(sdl_host::Unit * units);
  // Nothing the game draws is seen before the next display frame, so a wait that ends inside
  // the current frame is not slept by itself: the game runs on to the frame's end and sleeps
  // there, presenting as it wakes. An animation of many small steps (a shell's flight, 240
  // steps a second) then wakes the machine once a frame rather than once a step, and is never
  // more than a frame ahead of real time. The accumulator keeps the total exact.
  if (p.pace - now >= 1ms && p.pace >= sdl_host::Next_Frame(now)) sdl_host::Sleep_Until_Pace();
}

bool Host_Pause_Until_Key(double seconds, std::string_view key) {
  if (sdl_host::Before_Input_Read) sdl_host::Before_Input_Read(sdl_host::Poll_Read_Key);
  ++p.waits;
  sdl_host::Drain_Events();
  sdl_host::End_If_Closed();
  sdl_host::Count_Read(sdl_host::Poll_Read_Key);
  if (sdl_host::Replay_Virtual()) seconds = 0;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(seconds / (sdl_host::Replaying() ? sdl_host::Speed_Now() : 1)));
  auto& typed = sdl_host::keyboard.typed;
  for (bool first = true;; first = false) {
    if (!first) {
      sdl_host::Drain_Events();
      sdl_host::End_If_Closed();
    }
    while (!typed.empty()) {
      const std::string k = std::move(typed.front());
      typed.pop_front();
      if (k == key) {
        sdl_host::Recorder_Typed(k);
        return true;
      }
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    const Clock::time_point wake = std::min({deadline, sdl_host::Present_If_Changed(), sdl_host::Pads_Due()});
    sdl_host::Wait_Event_Until(std::max(wake, now + 1ms));
  }
}

double Host_Sdl_Requested_Wait_Seconds() { return p.requested_wait; }
