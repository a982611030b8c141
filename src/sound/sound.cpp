#include "sound/sound.h"

// No sound server yet: every request is dropped.
void Init_SndSrv() {}
void Load_Sounds() {}
void Set_Volume(int, int) {}
void Play_Music(const std::string&) {}
void Stop_Music() {}
void Play_Sound(int) {}
void Close_SndSrv() {}
