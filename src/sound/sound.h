// SPDX-License-Identifier: GPL-2.0-or-later
// The sound server's client: effects and music are played by a separate program, commanded
// through a command file (SNDSRV.DAT) and a one-byte mailbox. A server that cannot be started
// costs the sound only: the client says so once and goes on silently. One that stops answering
// is said once and left alone until it has taken its last code; one that has ended is not
// waited for, and is started again at the next music, once there at most, with one line.
#pragma once

#include <string>

#include "host/sound_protocol.h"

// Start-up: clears the mailbox and starts the server.
void Init_SndSrv();
// Start-up: the eight effect files, one for each Sound_Id.
void Load_Sounds();
// Start-up and leaving the options screen.
void Set_Volume(int music_volume, int sound_volume);
// The title and each round: a module, looping. First takes back a server that answers again
// or has ended (see above).
void Play_Music(const std::string& module_file);
// Before each round's music.
void Stop_Music();
// An effect; never waits.
void Play_Sound(Sound_Id sound);
// The exit screen: the server quits; nothing is sent after it.
void Close_SndSrv();
// Waits until the server has taken the last command (or gives the server up after a time).
void Wait_Sound_Server();
