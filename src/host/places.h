// SPDX-License-Identifier: GPL-2.0-or-later
// Where the game's files live on this machine, decided once at start.
//
// The game names its files as it always has ("DATA\MISC\GRA.DAT", "DATA\CONFIG\ORDNAX.CFG",
// "SNDSRV.DAT"); Host_Path turns each into a path of this machine through the places below.
//
//   Current_Directory  until the SDL game's entry finds its places: everything below the
//                      current directory, as it always was. The headless runner and the tests
//                      stay here.
//   Build_Tree         the game's executable beside DATA, or beside run/DATA (script/play runs
//                      build/release/ordnax, whose data is build/release/run/DATA): the data
//                      and the settings there.
//   Installed          the data from the install prefix (share/games/ordnax/DATA), only read;
//                      the settings folder DATA\CONFIG is the user's $XDG_CONFIG_HOME/ordnax.
//
// Outside Current_Directory the sound channel (SNDSRV.DAT and the mailbox SNDSRV.MBX) is a
// folder of the run's own, made with mode 0700 when the sound starts and removed, with what
// is in it, when the game ends: two games at once never share it. The game's process is
// recorded in it (GAME.PID), so that a folder left by a game killed outright is cleared at a
// later start. The game makes its files in it through the folder's descriptor, kept open: a
// rename of the folder meanwhile cannot send them anywhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class Layout { Current_Directory, Build_Tree, Installed };

// Looks for the data beside `program_dir` (its DATA, then its run/DATA), then at
// `program_dir`/`installed_data`, and takes the first one found. False, with one line naming
// every place looked at in `error`, when there is none; the places are then unchanged.
bool Find_Places(const std::string& program_dir, const std::string& installed_data, std::string& error);
// The same for the running program: its own folder and the install's path from the programs'
// folder to the data. Called once by the game's entry, before the window opens.
bool Find_Places_Of_This_Program(std::string& error);
// Back to Current_Directory, with the sound channel closed (for tests).
void Forget_Places();

Layout Places_Layout();
// The data tree ("DATA" in the current directory) and the folder that stands for DATA\CONFIG.
const std::string& Data_Folder();
const std::string& Config_Folder();
// The guests' page (ordnax --host): the folder `web` beside the data tree, wherever that is
// ("web" in the current directory, share/games/ordnax/web installed).
std::string Web_Folder();

// A game path with '/' for '\' as a path of this machine. Empty for a sound channel file while
// no channel is open outside Current_Directory, and for a settings file when there is no home
// folder to keep it in.
std::string Place_Of(const std::string& game_path);
// Why Place_Of has no place for a game path (Host_Path's form or the game's own).
std::string Why_No_Place(std::string_view game_path);
// A file of the settings folder DATA\CONFIG (in either form), which the game writes itself.
bool Is_Settings_File(std::string_view game_path);
// SNDSRV.DAT and SNDSRV.MBX, the files of the sound channel.
bool Is_Sound_Channel_File(std::string_view game_path);

// Makes the run's sound channel folder: under $XDG_RUNTIME_DIR when it is set, this user's and
// mode 0700, and a folder can be made there, else under $TMPDIR or /tmp. Before that, clears
// this user's channel folders there whose game is gone. True at once in Current_Directory or
// when it is already open; false with the reason otherwise. Host_Mailbox_Open calls it.
bool Open_Sound_Channel(std::string& error);
// The channel folder; empty while none is open.
const std::string& Sound_Channel();
// The channel folder's descriptor, for openat and the like: AT_FDCWD in Current_Directory, -1
// while no channel is open.
int Sound_Channel_Folder();
// Removes the channel folder and its files: the files through the descriptor, the folder only
// if its name still stands for it. Called when the game ends (Host_Sdl_Stop), and once more
// at exit in case the end was not that one.
void Close_Sound_Channel();
// What the sound server needs to be told to find the channel and the data: nothing in
// Current_Directory, where it looks below its own current directory as ever.
std::vector<std::string> Sound_Server_Arguments();

// Before a write to `path` (a Place_Of path, not empty): in an installed game, makes the user's
// settings folder (0700 each one made) and refuses anything under the installed tree. False
// with the reason.
bool Prepare_Folder_For(const std::string& path, std::string& error);

// The mode a file the game writes at `path` is made with, less the umask: 0600 in the user's
// settings folder of an installed game, whose files are no one else's; 0666 elsewhere.
unsigned File_Mode_For(const std::string& path);

// The file that holds the full-screen choice the player last made, beside the settings file
// (full_screen_choice.h); empty in Current_Directory.
std::string Full_Screen_File();

// The recording of the last tournament played (host/recording.h): last.ordnax-replay in the
// user's $XDG_STATE_HOME/ordnax (~/.local/state/ordnax) in an installed game, beside the
// settings in a build tree; empty in Current_Directory and when there is no home folder.
std::string Last_Recording_File();
inline constexpr const char* Last_Recording_Name = "last.ordnax-replay";
// Opens the last recording's folder for writing files in it through the descriptor, making it
// (0700 each folder made) in an installed game; the last component is never a link. -1 with the
// reason in `error`.
int Open_Last_Recording_Folder(std::string& error);
