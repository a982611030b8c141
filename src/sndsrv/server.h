// SPDX-License-Identifier: GPL-2.0-or-later
// The sound server's loop: it watches the mailbox the game writes, acts on each code it takes
// and ends with the game. main() runs it once; the tests reach its pieces directly.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/sound_protocol.h"

// GAME_PID from the command line: a positive decimal number and nothing else.
std::optional<pid_t> Parse_Game_Pid(const char* text);

// Where the game's files are: the folder of the mailbox and the command file (the game's own
// for this run) and the game's data tree. Empty: the current directory and its DATA, as when
// the game runs there.
struct Sound_Places {
  std::string channel;
  std::string data;
  std::string Mailbox_Path() const;
  std::string Command_Path() const;
  std::string Data_Path() const { return data.empty() ? std::string("DATA") : data; }
};
// The whole command line after the program's name: GAME_PID [--channel DIR] [--data DIR].
std::optional<Sound_Places> Parse_Server_Arguments(int argc, const char* const* argv, pid_t& game_pid);

// Whether the game's process has ended: it is gone, a zombie, or (where /proc is missing) its
// number no longer exists. The server's loop asks ten times a second.
class Game_Watch {
 public:
  explicit Game_Watch(pid_t pid);
  ~Game_Watch();
  Game_Watch(const Game_Watch&) = delete;
  Game_Watch& operator=(const Game_Watch&) = delete;
  bool Gone() const;

 private:
  pid_t pid_;
  int stat_fd_ = -1;
};

class Mailbox;
class Sound_Output;
// Acts on one code the loop has read from the mailbox, as the loop does: the command file read
// for a file command, the mailbox cleared once the code is taken. False for the goodbye code.
// The loop's own memory of the last effect is not kept from one call to the next.
bool Take_Sound_Code(Mailbox& box, Sound_Output& out, std::uint8_t code, const Sound_Places& places = {});

// Serves the game `game_pid` through SNDSRV.MBX and SNDSRV.DAT in the places' channel until
// the game sends Quit, the game's process ends, or SIGTERM or SIGINT arrives; the exit status
// is then 0. 1 when the mailbox the game made cannot be opened.
int Run_Sound_Server(pid_t game_pid, const Sound_Places& places = {});
