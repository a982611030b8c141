// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/sound.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "host/host.h"

namespace {
// The server's start and its first command (loading the effects) may take a while; after that
// it answers within milliseconds, and a longer silence means it is gone.
constexpr double First_Answer_Seconds = 5.0;
constexpr double Answer_Seconds = 2.0;

// Used: commands are sent and waited for. Silent: it stopped answering but runs, so nothing is
// sent until it has taken the last code. Ended: its process is gone, so nothing is sent until
// it is started again. Off: the sound cannot be had at all (no mailbox, no program, no command
// file), for the rest of the run.
enum class Server { Used, Silent, Ended, Off };
Server server = Server::Used;
// The volumes last asked for, sent again to a server that missed them.
bool volumes_known = false;
int music_volume_asked = 0, sound_volume_asked = 0;
// Until a code has gone into the mailbox, a wait that finds 0 only sees the 0 the game wrote
// itself: no answer from the server, so the first real answer still has the longer allowance.
bool code_sent = false;
bool answered_once = false;

// Slot order: the server loads line n of the command file into slot n.
constexpr struct {
  Sound_Id sound;
  const char* file;
} Effect_Files[Effect_Slots] = {
    {Sound_Id::Boom_1, "DATA\\SOUNDS\\BOOM.WAV"},    {Sound_Id::Boom_2, "DATA\\SOUNDS\\BOOM2.WAV"},
    {Sound_Id::Boom_3, "DATA\\SOUNDS\\BOOM3.WAV"},   {Sound_Id::Boom_4, "DATA\\SOUNDS\\BOOM4.WAV"},
    {Sound_Id::Shield, "DATA\\SOUNDS\\ASHIELD.WAV"}, {Sound_Id::Teleport, "DATA\\SOUNDS\\TELEPORT.WAV"},
    {Sound_Id::Tick, "DATA\\SOUNDS\\TICK.WAV"},      {Sound_Id::Dud, "DATA\\SOUNDS\\FAILB.WAV"}};
constexpr bool In_Slot_Order() {
  for (int i = 0; i < Effect_Slots; ++i)
    if (static_cast<int>(Effect_Files[i].sound) != i + 1) return false;
  return true;
}
static_assert(In_Slot_Order());

void Give_Up(const std::string& why) {
  if (server == Server::Off) return;
  server = Server::Off;
  Host_Report_Error("ordnax: no sound: " + why + "; the game goes on without it.");
}

std::string Integer_Line(int v) { return Number_Text(v) + " "; }

// Creates the command file anew with its lines, each ended by CR LF.
bool Write_Command_File(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  std::string error;
  if (Host_Write_File(Command_File, bytes, error)) return true;
  Give_Up(std::string("cannot write ") + Command_File + ": " + error);
  return false;
}

void Send_Code(std::uint8_t code) {
  if (code != Sound_Code::Idle) code_sent = true;
  Write_Code(Host_Mailbox_Write, code);
}

void File_Command(std::uint8_t code, const std::vector<std::string>& lines) {
  Wait_Sound_Server();
  if (server != Server::Used || !Write_Command_File(lines)) return;
  Send_Code(code);
  Wait_Sound_Server();
}
// A fresh server: the mailbox idle, then the program. Its first answer has the longer allowance.
void Start_Server() {
  server = Server::Used;
  code_sent = false;
  answered_once = false;
  Send_Code(Sound_Code::Idle);
  if (!Host_Start_Sound_Server()) Give_Up("cannot start the sound server sndsrv");
}

// At the title and each round's music: a server that has taken its last code since it fell
// silent is used again, and one that has ended is started again, once here at most. Either is
// told what it missed, the effects and the volumes; the music follows.
void Take_Server_Back() {
  if (server == Server::Silent) {
    if (Host_Sound_Server_Ended())
      server = Server::Ended;
    else if (Host_Mailbox_Read() == Sound_Code::Idle)
      server = Server::Used;
    else
      return;
    if (server == Server::Used && volumes_known) Set_Volume(music_volume_asked, sound_volume_asked);
  }
  if (server != Server::Ended) return;
  Host_Report_Error("ordnax: the sound server had ended; it is started again.");
  Start_Server();
  Load_Sounds();
  if (volumes_known) Set_Volume(music_volume_asked, sound_volume_asked);
}
}  // namespace

void Wait_Sound_Server() {
  if (server != Server::Used) return;
  if (Host_Mailbox_Wait_Idle(answered_once ? Answer_Seconds : First_Answer_Seconds)) {
    answered_once = code_sent;
    return;
  }
  if (Host_Sound_Server_Ended()) {
    server = Server::Ended;  // said when it is started again
    return;
  }
  server = Server::Silent;
  Host_Report_Error("ordnax: the sound server does not answer; the game goes on without sound until it does.");
}

void Init_SndSrv() {
  server = Server::Used;
  volumes_known = false;
  if (!Host_Mailbox_Open()) {
    Give_Up(std::string("cannot make the mailbox ") + Mailbox_File);
    return;
  }
  Start_Server();
}

void Load_Sounds() {
  std::vector<std::string> files;
  for (const auto& effect : Effect_Files) files.push_back(effect.file);
  if (server != Server::Used || !Write_Command_File(files)) return;
  Wait_Sound_Server();
  if (server != Server::Used) return;
  Send_Code(Sound_Code::Load_Sounds);
  Wait_Sound_Server();
}

void Set_Volume(int music_volume, int sound_volume) {
  volumes_known = true;
  music_volume_asked = music_volume;
  sound_volume_asked = sound_volume;
  File_Command(Sound_Code::Set_Volume,
               {Integer_Line(music_volume), Integer_Line(sound_volume), Integer_Line(music_volume)});
}

void Play_Music(const std::string& module_file) {
  Take_Server_Back();
  File_Command(Sound_Code::Play_Music,
               {module_file, Integer_Line(1), Integer_Line(1), Integer_Line(1), Integer_Line(0)});
}

void Stop_Music() { File_Command(Sound_Code::Stop_Music, {Integer_Line(1)}); }

void Play_Sound(Sound_Id sound) {
  if (server != Server::Used) return;
  Send_Code(Effect_Code(sound));
}

void Close_SndSrv() {
  // A silent server may still wake, and then goes at once.
  if (server == Server::Used || server == Server::Silent) Host_Mailbox_Write(Sound_Code::Quit);
}
