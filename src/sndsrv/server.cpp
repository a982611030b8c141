// SPDX-License-Identifier: GPL-2.0-or-later
#include "sndsrv/server.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/mailbox.h"
#include "sndsrv/audio.h"
#include "sndsrv/command_file.h"
#include "sndsrv/log.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The game's process is looked at ten times a second, so the server outlives it by 0.1 s; once
// a second when the game is the server's parent, whose end the kernel signals at once.
constexpr auto Watch_Interval = 100ms;
constexpr auto Parent_Watch_Interval = 1s;

volatile std::sig_atomic_t stop_signal = 0;
extern "C" void On_Stop_Signal(int signal) { stop_signal = signal; }

void Install_Signal_Handlers() {
  struct sigaction action {};
  action.sa_handler = On_Stop_Signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

// SIGTERM and friends are kept from the threads SDL starts, so that they wake the main thread.
void Block_Stop_Signals(bool block) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class Server {
 public:
  Server(Mailbox& box, Sound_Output& out, const Sound_Places& places)
      : box_(box), out_(out), command_file_(places.Command_Path()), data_(places.Data_Path()) {}

  // Acts on one code read from the mailbox; false when the game has said goodbye.
  bool Take(std::uint8_t code) {
    using namespace Sound_Code;
    if (Is_Effect_Code(code)) {
      // Cleared before playing, so that a request written while this one starts is kept.
      box_.Clear_If(code);
      const auto now = Clock::now();
      const bool second_write = code == last_effect_ && now - last_effect_at_ < Pair_Window;
      last_effect_ = code;
      last_effect_at_ = now;
      if (!second_write) out_.Play_Effect(Effect_Slot(code));
      return true;
    }
    switch (code) {
      case Idle: return true;
      case Quit: box_.Clear_If(code); return false;
      case Play_Music:
      case Stop_Music:
      case Load_Sounds:
      case Set_Volume:
        File_Command(code);
        // Only now may the game rewrite the command file.
        box_.Clear_If(code);
        return true;
      default:
        Log_Once("code " + std::to_string(code), "unknown code " + std::to_string(code) + " ignored");
        box_.Clear_If(code);
        return true;
    }
  }

 private:
  void File_Command(std::uint8_t code) {
    const auto lines = Read_Command_File(command_file_.c_str());
    if (!lines) {
      Log_Once("read command file",
               "cannot read " + command_file_ + ": " + std::strerror(errno) + "; its commands are ignored");
      return;
    }
    switch (code) {
      case Sound_Code::Play_Music: return Start_Music(*lines);
      case Sound_Code::Stop_Music: return out_.Stop_Music();  // its line (" 1 ") says nothing more
      case Sound_Code::Load_Sounds: return Load_Effects(*lines);
      case Sound_Code::Set_Volume: return Set_Volumes(*lines);
    }
  }

  // The name of the module, then four numbers the game always sends as 1, 1, 1, 0. The first
  // is taken as "loop": 0 plays the module once, anything else (or nothing) loops it until it
  // is stopped. The other three are ignored.
  void Start_Music(const std::vector<std::string>& lines) {
    if (lines.empty() || lines[0].empty()) {
      Log_Once("music command without a module name ignored");
      return;
    }
    const auto path = Data_File_Path(lines[0], data_);
    if (!path) {
      Log_Once("refused " + lines[0], "refused the module name " + Quoted(lines[0]) + ": not a file under DATA");
      out_.Stop_Music();  // the music asked for is not to be had; the old one is over all the same
      return;
    }
    const auto loop = lines.size() > 1 ? Parse_Integer_Line(lines[1]) : std::nullopt;
    out_.Play_Music(*path, !loop || *loop != 0);
  }

  // Eight names, slot 1 first. A slot whose name is missing or refused is left empty.
  void Load_Effects(const std::vector<std::string>& lines) {
    for (int slot = 1; slot <= Sound_Output::Slots; ++slot) {
      const std::string name = static_cast<std::size_t>(slot) <= lines.size() ? lines[slot - 1] : "";
      std::optional<std::string> path;
      if (name.empty()) {
        Log_Once("no name for slot " + std::to_string(slot),
                 "no sound named for slot " + std::to_string(slot) + "; it stays silent");
      } else if (!(path = Data_File_Path(name, data_))) {
        Log_Once("refused " + name, "refused the sound name " + Quoted(name) + ": not a file under DATA");
      }
      out_.Load_Effect(slot, path.value_or(""));
    }
  }

  // Music volume, effects volume, 0..100 each; the third line repeats the music volume and is
  // not needed.
  void Set_Volumes(const std::vector<std::string>& lines) {
    const auto music = lines.size() > 0 ? Parse_Integer_Line(lines[0]) : std::nullopt;
    const auto effects = lines.size() > 1 ? Parse_Integer_Line(lines[1]) : std::nullopt;
    if (!music || !effects) {
      Log_Once("bad volume command", "volume command without two numbers ignored");
      return;
    }
    out_.Set_Volumes(*music, *effects);
  }

  Mailbox& box_;
  Sound_Output& out_;
  const std::string command_file_;
  const std::string data_;
  std::uint8_t last_effect_ = 0;
  Clock::time_point last_effect_at_{};
};
}  // namespace

bool Take_Sound_Code(Mailbox& box, Sound_Output& out, std::uint8_t code, const Sound_Places& places) {
  return Server(box, out, places).Take(code);
}

std::string Sound_Places::Mailbox_Path() const { return channel.empty() ? Mailbox_File : channel + "/" + Mailbox_File; }
std::string Sound_Places::Command_Path() const { return channel.empty() ? Command_File : channel + "/" + Command_File; }

std::optional<Sound_Places> Parse_Server_Arguments(int argc, const char* const* argv, pid_t& game_pid) {
  const auto pid = argc >= 2 ? Parse_Game_Pid(argv[1]) : std::nullopt;
  if (!pid) return std::nullopt;
  game_pid = *pid;
  Sound_Places places;
  for (int i = 2; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc || !argv[i + 1][0]) return std::nullopt;
    if (option == "--channel" && places.channel.empty()) {
      places.channel = argv[i + 1];
    } else if (option == "--data" && places.data.empty()) {
      places.data = argv[i + 1];
    } else {
      return std::nullopt;
    }
  }
  return places;
}

std::optional<pid_t> Parse_Game_Pid(const char* text) {
  if (!text || !*text) return std::nullopt;
  long long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    value = value * 10 + (*p - '0');
    if (value > 0x3fffffff) return std::nullopt;  // beyond any pid the kernel hands out
  }
  if (value <= 0) return std::nullopt;
  return static_cast<pid_t>(value);
}

Game_Watch::Game_Watch(pid_t pid) : pid_(pid) {
  // Held open, the file keeps naming the process it was opened for: once that process is
  // reaped, reads fail, even if its number has been handed to another one since.
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  stat_fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

Game_Watch::~Game_Watch() {
  if (stat_fd_ >= 0) close(stat_fd_);
}

bool Game_Watch::Gone() const {
  if (stat_fd_ < 0) return kill(pid_, 0) != 0 && errno == ESRCH;  // no /proc: the number alone
  char buffer[512];
  const ssize_t got = pread(stat_fd_, buffer, sizeof buffer - 1, 0);
  if (got <= 0) return true;
  buffer[got] = '\0';
  // "pid (name) state ...": the name may hold blanks and parentheses itself.
  const char* close_paren = std::strrchr(buffer, ')');
  if (!close_paren || close_paren[1] != ' ') return false;
  const char state = close_paren[2];
  return state == 'Z' || state == 'X' || state == 'x';
}

int Run_Sound_Server(pid_t game_pid, const Sound_Places& places) {
  Install_Signal_Handlers();
  // The game normally starts the server itself: when it dies, the kernel says so at once. A
  // parent that died before this line is caught by the change of parent.
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const bool orphaned = getppid() != parent;

  const Game_Watch game(game_pid);
  if (orphaned || game.Gone()) {
    Log_Line("the game (pid " + std::to_string(game_pid) + ") is not running");
    return 0;
  }

  Mailbox box;
  const std::string mailbox = places.Mailbox_Path();
  if (!box.Open(mailbox.c_str())) {
    Log_Line("cannot open the mailbox " + mailbox + ": " + std::strerror(errno));
    return 1;
  }
  Sound_Output out;
  Block_Stop_Signals(true);
  out.Open();  // without any device the server stays to answer the game, silent
  Block_Stop_Signals(false);
  Server server(box, out, places);

  // Started by the game itself, the server hears of its end from the kernel (the death signal
  // above) and need look at it only now and then; every wake-up costs CPU in a quiet spell.
  const auto watch_every = parent == game_pid ? Parent_Watch_Interval : Watch_Interval;
  auto next_watch = Clock::now() + watch_every;
  while (!stop_signal) {
    const std::uint8_t code = box.Read();
    if (code != Sound_Code::Idle && !server.Take(code)) break;
    const auto now = Clock::now();
    if (now >= next_watch) {
      if (game.Gone()) {
        Log_Line("the game has ended; so does the server");
        break;
      }
      next_watch = now + watch_every;
    }
    // Each write of the game wakes this at once, and so does a signal; a quiet spell costs one
    // wake-up per look at the game.
    if (code == Sound_Code::Idle) box.Wait_For_Change(Sound_Code::Idle, next_watch - now);
  }
  out.Close();
  box.Close();
  return 0;
}
