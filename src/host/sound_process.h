// The sound server as the game's child process: started beside the game's own executable, and
// reaped the moment it ends, so that it never lingers as a zombie while the game goes on (the
// goodbye screen waits for a key after the server has been told goodbye).
#pragma once

#include <sys/types.h>

// Starts `sndsrv` from the game's own directory, with the game's process id as its argument,
// and from then on reaps it as soon as it ends. False when it cannot be started.
// Host_Start_Sound_Server calls it.
bool Start_Sound_Process();

// The process id of the server started last (0 before any), for tests.
pid_t Sound_Process_Id();
