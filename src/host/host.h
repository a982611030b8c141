// SPDX-License-Identifier: GPL-2.0-or-later
// The host: the only door between the game and the machine.
//
// Everything the game needs from the platform goes through these calls: the 320 x 200 frame
// buffer and its 6-bit palette, the 80 x 25 text console, the keyboard (latest scan code and
// the typed-character queue), the mouse, the clock, pacing, and the end of the program.
// Two backends implement it, chosen at link time: host_sdl.cpp with its sdl_*.cpp files (a
// window, for play) and host_headless.cpp (a virtual clock and a scripted player, for tests
// and benchmarks).
//
// The game writes pixels and palette entries straight into the buffers below. The host
// notices changes itself: it presents from inside waits and polls, at most at the display
// rate, and only when something a player could see has changed.
//
// Every call that waits or reads input (the key and mouse-button reads, the waits, the clock
// and the mailbox wait) may end the program instead of returning: when the window is closed or
// the SDL host is sent SIGTERM, SIGINT or SIGHUP, it throws Host_End_Request{0} from there, and
// the headless host throws its own stop when the script is used up.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int Host_Screen_Width = 320;
inline constexpr int Host_Screen_Height = 200;
inline constexpr int Host_Text_Rows = 25;
inline constexpr int Host_Text_Columns = 80;

// Real time of one delay unit: Wait_Delay(1) lasts this long whatever DelayCount the start-up
// calibration found. Chosen so that a held arrow key turns the barrel 100 degrees a second and
// a default explosion grows in about three quarters of a second.
inline constexpr double Host_Delay_Unit_Seconds = 0.025;

// ---- Program lifetime

// Thrown by Host_End (and by the SDL host itself from a wait or read when the window closes or
// a signal comes); caught only by the program's entry, which cleans up and exits with the
// status. Nothing is saved on the way out.
struct Host_End_Request {
  int status;
};
// Ends the program with a status: 0 for a normal end, 1 for a fatal one. Never returns.
// Called by End_Program: the goodbye key, and every fatal end (no mouse, a file missing).
[[noreturn]] void Host_End(int status);
// A message for the person running the game, on standard error: a fatal end's reason (the
// console shows it too), or that the game goes on without sound or could not save its settings.
void Host_Report_Error(std::string_view message);

// ---- Screen

enum class Host_Mode { Text, Graphics };
// Shows the console or the frame; the console keeps its text behind the graphics screen (the
// game clears it when it wants to). Called by the graphics primitives' mode switches, from the
// start-up log to the rounds and back.
void Host_Set_Mode(Host_Mode mode);
// Read by the fatal-error path, to show its message on the console.
Host_Mode Host_Current_Mode();
// 64 000 palette indices, pixel (x, y) at y * 320 + x. The graphics primitives and the
// picture decoder write here at any time; the next wait or poll shows it. Every write goes
// through a fresh call: a host may look for changes only after one (a pointer kept for reads,
// as the computer player's planner keeps it, is fine).
std::uint8_t* Host_Frame();
// 256 entries of red, green, blue, each 0..63; written like the frame (through a fresh call),
// and a change alone shows at the next present (the explosion flash, the pulsing hidden text).
std::uint8_t* Host_Palette();

// ---- Text console (80 x 25, 16 colours; rows and columns 1-based as the game counts them)
// Called by the text primitives: the start-up log, the credits, the fatal messages. The SDL
// host echoes each printed line to standard output.

void Host_Text_Colour(int foreground, int background);
void Host_Text_Clear();
void Host_Text_Locate(int row, int column);
// Writes text at the cursor; '\n' moves to the start of the next line, scrolling at the bottom.
void Host_Text_Write(std::string_view text);

// ---- Keyboard
// A game pad plays as this keyboard and the mouse (host/pad.h has its mapping): its buttons and
// sticks come as the keys' events and typed entries, and as the mouse's moves and button.

// The next entry of the typed-character queue: "" when none is waiting, one character, or a
// zero byte and an extended code ("\0H" up, "\0P" down, "\0K" left, "\0M" right, "\0\x0F"
// Shift+Tab). Called by Read_Key, over and over by every menu and prompt waiting for a key and
// once a pass by the aiming loop. A key already waiting is returned at once. When none is, the
// SDL host waits for an event up to 100 ms, but only if the game has not paced itself (a wait
// or pause) since its last Host_Read_Key: a loop that only reads keys then sleeps instead of
// spinning, and the aiming loop, which waits every pass, is never slowed. The headless host
// runs the script's next command there instead.
std::string Host_Read_Key();
// Empties the typed-character queue and returns a key event as a PC set-1 scan code (0..127 a
// press, 128..255 a release), or -1 if no key was ever pressed: the latest event, except that a
// key released while the game still holds it down (another key came before the poll) has its
// release returned first, one a poll, so no release is lost. Called by Poll_Keyboard once a
// pass of the aiming loop, which sets the held-key table from it. The SDL host never waits
// here (a poll always has an answer); the headless host runs the script's next command here.
int Host_Poll_Keyboard();

// ---- Mouse (x in half pixels 0..639, y in pixels 0..199)
// Called through the input module by the start-up check and by the target prompt of the
// targeted weapons, which loops reading the position and the button until a click.

// A mouse coordinate held inside the game's confinement low..high, which is itself held to the
// screen's 0..screen_max. A confinement given upside down (high below low) holds the mouse at
// low, so the result is always on the screen. Both hosts use it for x (0..639) and y (0..199),
// and so does a computer player's hand in a target prompt.
inline int Clamp_Mouse(long long v, int low, int high, int screen_max) {
  const int lo = std::clamp(low, 0, screen_max);
  const int hi = std::clamp(high, lo, screen_max);
  return static_cast<int>(std::clamp<long long>(v, lo, hi));
}
// The game's confinement of the mouse, both ends included, as Clamp_Mouse holds a position.
struct Mouse_Limit {
  int x0 = 0, y0 = 0, x1 = 639, y1 = 199;
  int Clamp_X(long long x) const { return Clamp_Mouse(x, x0, x1, 639); }
  int Clamp_Y(long long y) const { return Clamp_Mouse(y, y0, y1, 199); }
  bool Whole_Screen() const { return x0 <= 0 && y0 <= 0 && x1 >= 639 && y1 >= 199; }
};

// True when a mouse is present; the confinement becomes the whole screen, the cursor hidden.
bool Host_Mouse_Reset();
// The host draws the cursor over the presented picture, never into the frame.
void Host_Mouse_Show(bool visible);
// The position, held inside the confinement. Never waits.
int Host_Mouse_X();
int Host_Mouse_Y();
// True while the left button is down, and once for a click pressed and released since the
// last read. When it is up, waits like Host_Read_Key (its own kind of read): up to 100 ms on
// the SDL host unless the game paced itself since the last button read.
bool Host_Mouse_Left();
// Confines the mouse to x_min..x_max, y_min..y_max, held to the screen (upside down: held at
// the low corner); the position moves inside at once.
void Host_Mouse_Limit(int x_min, int y_min, int x_max, int y_max);
// Puts the mouse at a position (held inside the confinement), as a computer player's hand
// moves it in a target prompt, so the cursor shows where it goes.
void Host_Mouse_Move(int x, int y);

// ---- Guests (the remote seats: friends playing from a web browser while the game hosts them,
// ordnax --host; docs/remote.md). Without --host there are none, and these change nothing.

// The guests connected now, by number (1, 2, ... in the order they first came).
std::vector<int> Host_Guests();
// Seconds since the guest's connection dropped; 0 while it is connected.
double Host_Guest_Away_Seconds(int guest);
// The game begins to wait on this guest's input (0: on no guest's): only its input counts, and
// what it sent before is dropped. Called by the guest's hand as a loop takes and leaves it.
void Host_Guest_Listen(int guest);
// The guest's next typed key, "" when none is waiting. Never waits: the keyboard's own read
// under it has just waited as it does.
std::string Host_Guest_Read_Key(int guest);
// The guest's held keys as Host_Poll_Keyboard gives the keyboard's: the next key event since
// the last poll (a make code 0..127, a break 128..255), -1 for none; each release is seen.
int Host_Guest_Poll_Keyboard(int guest);
// The guest's mouse over its picture, and its button as Host_Mouse_Left gives it (down, or a
// click since the last read), without waiting.
int Host_Guest_Mouse_X(int guest);
int Host_Guest_Mouse_Y(int guest);
bool Host_Guest_Mouse_Left(int guest);
// Tells the guest the seat it holds (player 1..8 and the name, 0 for none), for its page.
void Host_Guest_Seat(int guest, int player, const std::string& name);
// Whom a wait of the game's is held for ("" for nobody): the window's title says it.
void Host_Waiting_For(const std::string& who);

// ---- Clock and pacing

// Seconds since midnight, as the game reads the time of day. Read flat out by the start-up
// speed calibration (see Host_Speed_Count_Seconds); the SDL host still takes in events and
// presents every 16 ms meanwhile, and the headless host moves its clock on a little at every read.
float Host_Clock();
// How long each of the start-up speed calibration's counts reads the clock, in seconds; called
// by Init_Speed before each count, which it then takes to reads per second. The SDL host's
// delay unit is a fixed real time, so the count paces nothing there: it counts a hundredth of a
// second or so, a whole number of the clock's ticks, and returns just after a tick. The
// headless host counts one whole virtual second.
double Host_Speed_Count_Seconds();
// Waits counts / delay_count delay units (counts in 64 bits: a long pause on a fast machine
// needs more than 32). Called by Wait_Delay, the step of every animation and of the aiming
// loop. Many small waits add up exactly on a deadline; nothing spins; what changed is
// presented meanwhile.
void Host_Wait_Counts(long long counts, long long delay_count);
// A pause that still answers the keyboard: waits the given real time, taking the typed keys
// that arrive; true as soon as `key` is typed (other keys are discarded). Called by
// Pause_Until_Key, each step of the pulsing hidden message.
bool Host_Pause_Until_Key(double seconds, std::string_view key);
// Whether the game may be played faster than its pace now: the flow allows it while nobody
// plays but computers (a tournament of computers alone), so that watching it need not take all
// its time. While it is allowed, Tab held in the window makes every wait of Host_Wait_Counts
// take an eighth of its time, and Tab is no key of the game's: it reaches neither the typed
// queue nor the key events. Not allowed, Tab is an ordinary key. The headless host's virtual
// time never changes for it; its trace says `fast forward on` and `fast forward off`.
void Host_Allow_Fast_Forward(bool allowed);
// A tournament begins, is won (its winner shown), or is left before its end (Esc, QuitFlag).
// The SDL host marks it in its recordings, so that a resume knows whether there is one to take
// up; the headless host does nothing.
enum class Host_Tournament_Event { Begins, Won, Left };
void Host_Tournament(Host_Tournament_Event event);
// Free memory in bytes, for the start-up log.
std::uint64_t Host_Free_Memory();
// The seed of a re-seed from the clock, at every round start (fixed by the headless runner
// and by a recording, so a run repeats).
std::uint32_t Host_Random_Seed();

// ---- Sound server (the sound client's calls)

// Makes the one-byte mailbox shared with the sound server (SNDSRV.MBX in the run's sound
// channel, host/places.h). False, with the cause on standard error, when it cannot be made.
bool Host_Mailbox_Open();
int Host_Mailbox_Read();
void Host_Mailbox_Write(int value);
// Waits until the mailbox reads 0, asleep until the server's clear wakes it (a futex on the
// mapped byte); false after `seconds`. Called after every code the client writes.
bool Host_Mailbox_Wait_Idle(double seconds);
// Starts the sound server program, `sndsrv` beside the game's own executable, with the game's
// process id and where the channel and the data are as its arguments. False, with the cause on
// standard error, when it cannot be started.
bool Host_Start_Sound_Server();
// Whether the server started last has ended (killed, or crashed): the client then neither
// waits for it nor sends it anything until it starts one again.
bool Host_Sound_Server_Ended();

// ---- Files

// Turns one of the game's paths ("DATA\MISC\ORDNAX.FNT") into a path of this machine. Called
// by every loader and by the settings and sound command writers.
std::string Host_Path(std::string_view game_path);
// Why a file could not be read: its folder is missing, the file is missing, it exists but
// cannot be opened, or it was opened but could not be read to its end. `reason` is the
// system's own word for it ("Permission denied").
struct Host_Read_Error {
  enum Kind { No_Folder, No_File, Not_Opened, Not_Read } kind = No_File;
  std::string reason;
};
// Reads a whole file the game loads (the tank images, the font, the title picture, the
// settings, the text lists) into bytes, at most `limit` of them. Only a regular file is read,
// and nothing waits: a folder, a FIFO, a device or a file larger than the limit is Not_Read. A
// link in the settings folder is not followed (Not_Opened): the game writes those files
// itself. False, with why in `error`, when it cannot be read. Called by the game's reading
// policies in core/files, never straight by a loader.
bool Host_Read_File(std::string_view game_path, std::size_t limit, std::string& bytes, Host_Read_Error& error);
// Writes a whole file the game makes (the sound command file, the settings file): the new
// bytes replace the old file at once or not at all, so a failed write never leaves half a
// file. False, with the reason in `error`, when it cannot be written.
bool Host_Write_File(std::string_view game_path, const std::string& bytes, std::string& error);
