// The host: the only door between the game and the machine.
//
// Everything the game needs from the platform goes through these calls: the 320 x 200 frame
// buffer and its 6-bit palette, the 80 x 25 text console, the keyboard (latest scan code and
// the typed-character queue), the mouse, the clock, pacing, and the end of the program.
// Two backends implement it, chosen at link time: host_sdl.cpp (a window, for play) and
// host_headless.cpp (a virtual clock and a scripted player, for tests and benchmarks).
//
// The game writes pixels and palette entries straight into the buffers below. The host
// notices changes itself: it presents from inside waits and polls, at most at the display
// rate, and only when something a player could see has changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int Host_Screen_Width = 320;
inline constexpr int Host_Screen_Height = 200;
inline constexpr int Host_Text_Rows = 25;
inline constexpr int Host_Text_Columns = 80;

// Real time of one delay unit: Wait_Delay(1) lasts this long whatever DelayCount the start-up
// calibration found. Chosen so that a held arrow key turns the barrel 100 degrees a second and
// a default explosion grows in about three quarters of a second.
inline constexpr double Host_Delay_Unit_Seconds = 0.025;

// ---- Program lifetime

// Thrown by Host_End (and by the hosts themselves when the window closes or a script ends);
// caught only by the program's entry, which cleans up and exits with the status.
struct Host_End_Request {
  int status;
};
// Ends the program with a status: 0 for a normal end, 1 for a fatal one. Never returns.
[[noreturn]] void Host_End(int status);
// A fatal message for the person running the game (standard error; the console shows it too).
void Host_Report_Error(std::string_view message);

// ---- Screen

enum class Host_Mode { Text, Graphics };
void Host_Set_Mode(Host_Mode mode);
Host_Mode Host_Current_Mode();
// 64 000 palette indices, pixel (x, y) at y * 320 + x.
std::uint8_t* Host_Frame();
// 256 entries of red, green, blue, each 0..63.
std::uint8_t* Host_Palette();

// ---- Text console (80 x 25, 16 colours; rows and columns 1-based as the game counts them)

void Host_Text_Colour(int foreground, int background);
void Host_Text_Clear();
void Host_Text_Locate(int row, int column);
// Writes text at the cursor; '\n' moves to the start of the next line, scrolling at the bottom.
void Host_Text_Write(std::string_view text);

// ---- Keyboard

// The next entry of the typed-character queue: "" when none is waiting, one character, or a
// zero byte and an extended code ("\0H" up, "\0P" down, "\0K" left, "\0M" right, "\0\x0F"
// Shift+Tab). Never waits.
std::string Host_Read_Key();
// Empties the typed-character queue and returns the latest key event as a PC set-1 scan code
// (0..127 a press, 128..255 a release), or -1 if no key was ever pressed.
int Host_Poll_Keyboard();

// ---- Mouse (x in half pixels 0..639, y in pixels 0..199)

bool Host_Mouse_Reset();  // true when a mouse is present
void Host_Mouse_Show(bool visible);
int Host_Mouse_X();
int Host_Mouse_Y();
bool Host_Mouse_Left();
void Host_Mouse_Limit(int x_min, int y_min, int x_max, int y_max);
// Puts the mouse at a position (held inside the confinement), as a computer player's hand
// moves it in a target prompt, so the cursor shows where it goes.
void Host_Mouse_Move(int x, int y);

// ---- Clock and pacing

// Seconds since midnight, as the game reads the time of day.
float Host_Clock();
// Waits counts / delay_count delay units. Many small waits add up exactly; nothing spins.
void Host_Wait_Counts(long long counts, long long delay_count);
// A pause that still answers the keyboard: waits the given real time, taking the typed keys
// that arrive; true as soon as `key` is typed (other keys are discarded).
bool Host_Pause_Until_Key(double seconds, std::string_view key);
// Free memory in bytes, for the start-up log.
std::uint64_t Host_Free_Memory();
// The seed of a re-seed from the clock (fixed by the headless runner, so a run repeats).
std::uint32_t Host_Random_Seed();

// ---- Sound server

// Makes the one-byte mailbox shared with the sound server (SNDSRV.MBX in the current
// directory). False when it cannot be made.
bool Host_Mailbox_Open();
int Host_Mailbox_Read();
void Host_Mailbox_Write(int value);
// Waits until the mailbox reads 0, checking it with short sleeps; false after `seconds`.
bool Host_Mailbox_Wait_Idle(double seconds);
// Starts the sound server program, `sndsrv` beside the game's own executable, with the game's
// process id as its argument. False when it cannot be started.
bool Host_Start_Sound_Server();

// ---- Files

// Turns one of the game's paths ("DATA\MISC\ORDNAX.FNT") into a path of this machine.
std::string Host_Path(std::string_view game_path);
// Writes a whole file the game makes (the sound command file, the settings file): the new
// bytes replace the old file at once or not at all, so a failed write never leaves half a
// file. False, with the reason in `error`, when it cannot be written.
bool Host_Write_File(std::string_view game_path, const std::string& bytes, std::string& error);
