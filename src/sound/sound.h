// The sound server's client: effects and music are played by a separate program, commanded
// through a command file and a one-byte mailbox.
#pragma once

#include <string>

void Init_SndSrv();
void Load_Sounds();
void Set_Volume(int music_volume, int sound_volume);
void Play_Music(const std::string& module_file);
void Stop_Music();
void Play_Sound(int slot);  // slots 1..8; never blocks
void Close_SndSrv();
