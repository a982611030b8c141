// SPDX-License-Identifier: GPL-2.0-or-later
// The sound server as the game's child process: started beside the game's own executable, and
// reaped the moment it ends, so that it never lingers as a zombie while the game goes on (the
// goodbye screen waits for a key after the server has been told goodbye).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts `sndsrv` from the game's own directory, with the game's process id as its argument
// followed by `arguments` (where the channel and the data are), and from then on reaps it as
// soon as it ends. False, with the program and the reason in `error`, when it cannot be
// started. Host_Start_Sound_Server calls it.
bool Start_Sound_Process(const std::vector<std::string>& arguments, std::string& error);

// The process id of the server started last (0 before any), for tests.
pid_t Sound_Process_Id();
// Whether the server started last has ended (false before any was started).
bool Sound_Process_Ended();
