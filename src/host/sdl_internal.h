// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's inside: what its files share, and the pieces its tests reach directly (key
// translation, the view geometry). Only the SDL host's files and its tests include this.
//
// The host is split by duty, each file owning its part of the state below:
//   host_sdl.cpp      start and stop, and the plain machine services (sound server, files, seed)
//   sdl_present.cpp   the window, the picture and console it shows, the letterbox, presenting
//   sdl_pacing.cpp    waits, the idle yield of input reads, the clock, ending on a close
//   sdl_events.cpp    SDL events: keyboard, mouse, window; the close and signal requests
//   sdl_recorder.cpp  ORDNAX_RECORD and the recordings: play in the window written as it goes
//   sdl_replay.cpp    a recording played back (--replay, --resume), and the clock it keeps
//   sdl_pads.cpp      the game pads, played as the keyboard and the mouse
//   sdl_guests.cpp    the guests (ordnax --host): their input, the sound they hear, the title
//   sdl_keys.cpp, sdl_view.cpp  pure helpers: scan codes and typed entries; view geometry
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/console_grid.h"
#include "host/host.h"
#include "host/key_events.h"
#include "host/recording.h"

namespace sdl_host {

// ---- Pure helpers (sdl_keys.cpp, sdl_view.cpp)

// PC set-1 make code of an SDL scancode (layout-independent, as scan codes are), or -1.
// The keypad's digit keys give the arrow and navigation codes whatever Num Lock says.
int Set1_Code(SDL_Scancode scancode);

// The typed-queue entry a key-down makes by itself: control keys, extended keys ("\0" and a
// code), Alt+letter and Ctrl+letter. Empty when the key's character comes from text input.
// `swallow_text` is set when a text event may follow for the same key and must be dropped
// (Alt+letter, the keypad with Num Lock on), so one key press gives one entry.
std::string Keydown_Entry(SDL_Scancode scancode, Uint16 modifiers, bool& swallow_text);

// Text input (UTF-8) as characters of the DOS code page; characters it lacks are dropped.
std::string Dos_Text(const char* utf8);
// Text of the DOS code page (a name the game keeps) as UTF-8; control characters are dropped.
std::string Utf8_Text(std::string_view dos);

enum class Aspect { Four_Three, Square };

struct View {
  int x, y, w, h;  // where the picture goes in the window's surface, letterboxed
};
View Compute_View(int output_w, int output_h, Aspect aspect);

// A point of the window's surface to mouse units: x 0..639 (half pixels), y 0..199.
void Output_To_Mouse(const View& view, double ox, double oy, int& mx, int& my);
// The output rectangle whose points map into the mouse rectangle x0..x1, y0..y1.
SDL_Rect Mouse_To_Output_Rect(const View& view, int x0, int y0, int x1, int y1);

using Clock = std::chrono::steady_clock;

// ---- The window and what it shows (sdl_present.cpp)

struct Shown {  // what the window shows now, to tell whether a present is needed
  Host_Mode mode = Host_Mode::Text;
  std::array<std::uint8_t, 320 * 200> frame{};
  std::array<std::uint8_t, 768> palette{};
  std::array<std::uint32_t, 256> lut{};  // the palette as pixels of the surface
  Console_Grid console;
  bool cursor = false;
  int cursor_x = -1, cursor_y = -1;
  bool valid = false;
};

struct Screen {
  SDL_Window* window = nullptr;  // drawn through its own surface (SDL_GetWindowSurface)
  Aspect aspect = Aspect::Four_Three;
  bool full_screen = false;
  SDL_Rect windowed{};  // where the window was before full screen, to go back to
  Clock::duration refresh = std::chrono::microseconds(16667);

  std::uint8_t frame[320 * 200]{};
  std::uint8_t palette[768]{};
  // Set by Host_Frame and Host_Palette: until the game asks for either again, the picture is
  // what was last compared, and an idle loop's wake-up need not compare 64 000 bytes that have
  // long left the cache.
  bool touched = true;
  Host_Mode mode = Host_Mode::Text;
  Console_Grid console;
  std::string mirror;  // console text not yet echoed to standard output

  Clock::time_point last_present{};
  long long presents = 0;
  Shown shown;
};
extern Screen screen;

// Opens the window and gets its surface; false with the reason on standard error.
bool Open_Window();
// Maps the window, once its icon and its size (windowed or full screen) are set.
void Show_Window();
void Close_Window();
// The letterbox in the window's surface.
View Current_View();
// A size change or an exposure: the next present shows everything again.
void Window_Changed();
void Toggle_Fullscreen();
void Toggle_Aspect();
// Surface pixels per window coordinate (above 1 on high-density displays).
void Output_Scale(double& sx, double& sy);
// Draws what changed since the last present into the window's surface and sends the window
// those rectangles (everything after a size change, an exposure or a switch of mode).
void Present();
// The first display frame boundary after t: frames are a fixed grid of the display's period,
// at most one present in each.
Clock::time_point Next_Frame(Clock::time_point t);
// Presents if the display rate allows and something visible changed. Inside a display frame
// it does not even look (the comparison is the costly part) and returns when to look again;
// otherwise it returns time_point::max().
Clock::time_point Present_If_Changed();
// Echoes finished console lines to standard output (and an unfinished one when end_line).
void Flush_Mirror(bool end_line);

// ---- Input (sdl_events.cpp)

struct Keyboard {
  std::deque<std::string> typed;  // the typed-character queue
  bool swallow_text = false;
  Key_Events events;      // by the keys' events and the pads' (sdl_pads.cpp)
  bool tab_held = false;  // by Tab's own events: the fast-forward key while the game allows it
};
// A key of this PC's goes down (again, for a repeat) with the entry it types ("" for none), or
// up: the keyboard's keys and the pads' buttons alike (a pad's press must be seen: Key_Events).
void Press_Key(int code, std::string entry, bool must_see = false);
void Release_Key(int code);
extern Keyboard keyboard;

struct Mouse {
  bool visible = false;
  int x = 320, y = 100;
  Mouse_Limit limit;
  bool left = false;
  bool click_latched = false;  // a press not yet seen by the game, even if already released
};
extern Mouse mouse;

// Takes in every pending SDL event.
void Drain_Events();
// Takes only the events already in SDL's queue (pushed ones, those a wait brought), without
// asking the window system for more.
void Take_Queued_Events();
// SDL's wait for an event has just fetched the window system's events and found none: the next
// Drain_Events need not fetch them again.
void Events_Fetched();
void Handle(const SDL_Event& e);
// The sleep until the next event (sdl_event_wait.cpp). Start_Event_Wait picks how, once the
// window exists; Wait_For_Event sleeps up to `ms`, waking at once for the window system's
// events and for any pushed by another thread (a signal's), takes in what came, and is true
// when an event was handled.
void Start_Event_Wait(SDL_Window* window);
bool Wait_For_Event(int ms);
// Counts every event handled, so that a wait can tell whether anything came while it slept.
extern unsigned long long events_handled;
// Confines the system pointer to the game's rectangle while the game shows its cursor.
void Apply_Mouse_Rect();
// True once the window was closed or a signal asked the game to end.
bool Quit_Requested();
void Clear_Quit();

// ---- Pacing (sdl_pacing.cpp)

enum Poll_Kind { Poll_Read_Key, Poll_Keyboard, Poll_Mouse, Poll_Kinds };
// Every input read: takes in events, ends on a close, and yields when the game has not paced
// itself since this kind of read was last made and `found` says nothing is there.
void Input_Poll(Poll_Kind kind, bool (*found)());
// Called at every input read before the events are taken in: a test plays a device from here,
// in step with the game, as the headless runner plays its script at input waits. None in play.
inline void (*Before_Input_Read)(Poll_Kind kind) = nullptr;
// Ends the game (Host_End_Request with status 0) when a close or signal is pending.
void End_If_Closed();
// Starts the clocks of a run (the deadline accumulator, the time of day).
void Start_Clock();
// True while the game allows fast forward (Host_Allow_Fast_Forward): Tab is then the
// fast-forward key, and no key of the game's.
bool Fast_Forward_Allowed();
// The waits' deadline starts afresh from now: after a pause of a replay, or its virtual part.
void Pace_From_Now();

// ---- Guests (sdl_guests.cpp), while the game hosts them (Remote_Running)

// Takes the guests' server's wake-ups as SDL events and names the guests in the title, once
// SDL and the window are up; ends that before SDL goes.
void Start_Guests();
void Stop_Guests();
// Whether an event is such a wake-up: a guest came, went or sent input. It only wakes a wait;
// the title follows the guests.
bool Is_Guest_Event(const SDL_Event& e);
void Guests_Changed();
// The command file the game has just written, and each code it writes into the mailbox: the
// guests hear the sound the game commands.
void Keep_Command_File(const std::string& bytes);
void Forward_Sound_Code(int code);
// A resume has gone on live: the music its replay left playing is started (host_sdl.cpp).
void Resume_Music();

// ---- Game pads (sdl_pads.cpp)

// Starts SDL's game controllers (the pads plugged in already then come as events), once SDL is
// up; without them the game goes on without pads. Stop_Pads closes them before SDL goes.
void Start_Pads();
void Stop_Pads();
// Takes a pad's event (plugged in, unplugged, a button, an axis); false for any other event.
bool Take_Pad_Event(const SDL_Event& e);
// The game shows or hides its cursor: while it shows, the sticks move it and A is its button.
void Set_Pads_Cursor(bool shown);
// The pads' repeats and the cursor's motion up to now; called wherever events are taken in.
void Advance_Pads();
// When a pad next has something to do by itself (time_point::max() for never): the waits for
// input wake then too.
Clock::time_point Pads_Due();
// The pads' devices the sleep on the window system's connection also wakes for, and what it
// does with one that woke it (its poll events).
void Add_Pad_Wake_Fds(std::vector<int>& fds);
void Take_Pad_Wake(int fd, short revents);

// ---- The recorder (sdl_recorder.cpp)

struct Recorder_Options {
  std::string script;                 // ORDNAX_RECORD: a plain script for the headless runner
  std::string recording;              // --record FILE
  bool last = false;                  // the last tournament kept in the user's state folder
  std::optional<std::uint32_t> seed;  // the round seeds' base; none: a new one
};
// Nothing is recorded, nor the seeds fixed, unless one is asked for.
void Recorder_Start(const Recorder_Options& options);
void Recorder_Stop();
void Recorder_Typed(const std::string& entry);  // a typed entry the game took
void Recorder_Polled(int event);                // the key event a keyboard poll handed the game
void Recorder_Click(int x, int y);              // a click the game took, where the mouse was
void Recorder_Mouse(int x, int y);              // where the game read the mouse
void Recorder_Mark(Recorded::Kind kind);        // a tournament begins, is won or left
// The seed of the next re-seed: the recording's own series, so the replay meets the same
// landscapes; false when not recording.
bool Recorder_Seed(std::uint32_t& seed);

// ---- Replays (sdl_replay.cpp)

// The game's clock as a recording counts it: seconds since the clocks started. It runs with
// real time, and in a replay at the replay's pace: stopped while paused, eight times as fast
// with Tab held, and on the virtual clock jumping to each input's moment.
double Play_Time();
void Start_Play_Clock();
// The input reads the game has made so far (key reads, keyboard polls, button reads, pauses).
unsigned long long Input_Reads();
// Counts an input read of the game's; in a replay, puts there what the recording took at it,
// at its moment.
void Count_Read(Poll_Kind kind);
// Plays `recording` back from the start of the game up to line `stop`: at its pace, or on
// the virtual clock (no waits, nothing shown), after which the game goes on live.
void Replay_Start(const Recording& recording, std::size_t stop, bool virtual_clock);
// The replay is over (its end, Esc): the game is no longer answered by it.
void Replay_End();
bool Replaying();
bool Replay_Virtual();
const std::optional<std::string>& Replay_Settings();
// Takes an event a replay answers itself: Space pauses, Tab held plays faster, Esc ends; no
// other key, nor the mouse, acts on the game. False for the rest (the window's own keys).
bool Replay_Takes(const SDL_Event& e);
// While a replay is paused, waits here for it to go on.
void Replay_Hold_While_Paused();

}  // namespace sdl_host
