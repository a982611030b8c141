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

bool server_gone = false;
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
  if (server_gone) return;
  server_gone = true;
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
  if (server_gone || !Write_Command_File(lines)) return;
  Send_Code(code);
  Wait_Sound_Server();
}
}  // namespace

void Wait_Sound_Server() {
  if (server_gone) return;
  if (Host_Mailbox_Wait_Idle(answered_once ? Answer_Seconds : First_Answer_Seconds)) {
    answered_once = code_sent;
    return;
  }
  Give_Up("the sound server does not answer");
}

void Init_SndSrv() {
  server_gone = false;
  code_sent = false;
  answered_once = false;
  if (!Host_Mailbox_Open()) {
    Give_Up(std::string("cannot make the mailbox ") + Mailbox_File);
    return;
  }
  Send_Code(Sound_Code::Idle);
  if (!Host_Start_Sound_Server()) Give_Up("cannot start the sound server sndsrv");
}

void Load_Sounds() {
  std::vector<std::string> files;
  for (const auto& effect : Effect_Files) files.push_back(effect.file);
  if (server_gone || !Write_Command_File(files)) return;
  Wait_Sound_Server();
  if (server_gone) return;
  Send_Code(Sound_Code::Load_Sounds);
  Wait_Sound_Server();
}

void Set_Volume(int music_volume, int sound_volume) {
  File_Command(Sound_Code::Set_Volume,
               {Integer_Line(music_volume), Integer_Line(sound_volume), Integer_Line(music_volume)});
}

void Play_Music(const std::string& module_file) {
  File_Command(Sound_Code::Play_Music,
               {module_file, Integer_Line(1), Integer_Line(1), Integer_Line(1), Integer_Line(0)});
}

void Stop_Music() { File_Command(Sound_Code::Stop_Music, {Integer_Line(1)}); }

void Play_Sound(Sound_Id sound) {
  if (server_gone) return;
  Send_Code(Effect_Code(sound));
}

void Close_SndSrv() {
  if (server_gone) return;
  Host_Mailbox_Write(Sound_Code::Quit);
}
