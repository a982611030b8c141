#include "sound/sound.h"

#include <string>
#include <vector>

#include "core/numeric.h"
#include "host/host.h"

namespace {
constexpr const char* Command_File = "SNDSRV.DAT";
// The server's start and its first command (loading the effects) may take a while; after that
// it answers within milliseconds, and a longer silence means it is gone.
constexpr double First_Answer_Seconds = 5.0;
constexpr double Answer_Seconds = 2.0;

bool server_gone = false;
// Until a code has gone into the mailbox, a wait that finds 0 only sees the 0 the game wrote
// itself: no answer from the server, so the first real answer still has the longer allowance.
bool code_sent = false;
bool answered_once = false;

const char* const Effect_Files[8] = {
    "DATA\\SOUNDS\\BOOM.WAV",    "DATA\\SOUNDS\\BOOM2.WAV",    "DATA\\SOUNDS\\BOOM3.WAV", "DATA\\SOUNDS\\BOOM4.WAV",
    "DATA\\SOUNDS\\ASHIELD.WAV", "DATA\\SOUNDS\\TELEPORT.WAV", "DATA\\SOUNDS\\TICK.WAV",  "DATA\\SOUNDS\\FAILB.WAV"};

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

void Send_Code_Twice(int code) {
  if (code != 0) code_sent = true;
  Host_Mailbox_Write(code);
  Host_Mailbox_Write(code);
}

void File_Command(int code, const std::vector<std::string>& lines) {
  Wait_Sound_Server();
  if (server_gone || !Write_Command_File(lines)) return;
  Send_Code_Twice(code);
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
    Give_Up("cannot make the mailbox SNDSRV.MBX");
    return;
  }
  Send_Code_Twice(0);
  if (!Host_Start_Sound_Server()) Give_Up("cannot start the sound server sndsrv");
}

void Load_Sounds() {
  if (server_gone || !Write_Command_File(std::vector<std::string>(Effect_Files, Effect_Files + 8))) return;
  Wait_Sound_Server();
  if (server_gone) return;
  Send_Code_Twice(3);
  Wait_Sound_Server();
}

void Set_Volume(int music_volume, int sound_volume) {
  File_Command(4, {Integer_Line(music_volume), Integer_Line(sound_volume), Integer_Line(music_volume)});
}

void Play_Music(const std::string& module_file) {
  File_Command(1, {module_file, Integer_Line(1), Integer_Line(1), Integer_Line(1), Integer_Line(0)});
}

void Stop_Music() { File_Command(2, {Integer_Line(1)}); }

void Play_Sound(int slot) {
  if (server_gone) return;
  Send_Code_Twice(slot + 55);
}

void Close_SndSrv() {
  if (server_gone) return;
  Host_Mailbox_Write(55);
}
