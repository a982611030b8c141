// SPDX-License-Identifier: GPL-2.0-or-later
// The game's side of the sound server, for its tests and benchmark: a scratch directory with a
// DATA tree, sound and module files written on the spot, the server run as a real process, the
// mailbox and command file driven as the game drives them, and the server's output read back
// from SDL's disk audio driver.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/mailbox.h"
#include "host/sound_protocol.h"

extern char** environ;

namespace sndsrv_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The output format the server asks SDL for: 44100 Hz, stereo, signed 16-bit.
inline constexpr int Output_Rate = 44100;
inline std::size_t Output_Bytes(double seconds) {
  return static_cast<std::size_t>(seconds * Output_Rate) * 4;
}

class Temp_Dir {
 public:
  Temp_Dir() {
    std::string pattern = (fs::temp_directory_path() / "sndsrv_test.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~Temp_Dir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Temp_Dir(const Temp_Dir&) = delete;
  Temp_Dir& operator=(const Temp_Dir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

inline void Write_File(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Read_File(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Put16(std::string& s, std::uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit 22050 Hz WAV of a sine tone.
inline void Write_Sine_Wav(const fs::path& path, double seconds, double hz = 440, double amplitude = 0.5) {
  constexpr int Rate = 22050;
  const auto frames = static_cast<std::uint32_t>(seconds * Rate);
  std::string wav = "RIFF";
  Put32(wav, 36 + frames * 2);
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, 1);  // mono
  Put32(wav, Rate);
  Put32(wav, Rate * 2);
  Put16(wav, 2);
  Put16(wav, 16);
  wav += "data";
  Put32(wav, frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double v = amplitude * 32767 * std::sin(2 * M_PI * hz * i / Rate);
    Put16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))));
  }
  Write_File(path, wav);
}

// The smallest 4-channel "M.K." module that sounds: one looped 64-byte sine cycle as sample 1,
// one pattern whose first row starts it on channel 1, a song of that one pattern (7.68 s).
inline std::string Test_Module_Bytes() {
  constexpr int Sample_Bytes = 64;
  std::string mod(1084 + 64 * 4 * 4 + Sample_Bytes, '\0');
  auto put_be16 = [&](std::size_t at, int v) {
    mod[at] = static_cast<char>(v >> 8);
    mod[at + 1] = static_cast<char>(v & 0xFF);
  };
  std::memcpy(mod.data(), "sndsrv test", 11);
  for (int s = 0; s < 31; ++s) {
    const std::size_t header = 20 + 30 * s;
    put_be16(header + 28, 1);  // repeat length 1 word: no loop
  }
  put_be16(20 + 22, Sample_Bytes / 2);  // sample 1: length in words
  mod[20 + 25] = 64;                    // full volume
  put_be16(20 + 26, 0);                 // repeat from the start...
  put_be16(20 + 28, Sample_Bytes / 2);  // ...over the whole sample
  mod[950] = 1;                         // song length
  mod[951] = 127;
  std::memcpy(mod.data() + 1080, "M.K.", 4);
  const int period = 428;
  mod[1084] = static_cast<char>(period >> 8);  // sample 1's high nibble (0) and the period
  mod[1085] = static_cast<char>(period & 0xFF);
  mod[1086] = 0x10;  // sample 1's low nibble, no effect
  for (int i = 0; i < Sample_Bytes; ++i) {
    mod[1084 + 1024 + i] = static_cast<char>(std::lround(100 * std::sin(2 * M_PI * i / Sample_Bytes)));
  }
  return mod;
}
inline void Write_Test_Module(const fs::path& path) { Write_File(path, Test_Module_Bytes()); }

// The same tone, cut short: speed 3 (0.06 s a row), the note cut (C00) on row 5 and the song
// ended (D00) on row 9: 0.3 s of tone, 0.3 s of silence.
inline void Write_Blip_Module(const fs::path& path) {
  std::string mod = Test_Module_Bytes();
  auto effect = [&](int row, int channel, int effect, int param) {
    const std::size_t at = 1084 + (row * 4 + channel) * 4;
    mod[at + 2] = static_cast<char>((mod[at + 2] & 0xF0) | effect);
    mod[at + 3] = static_cast<char>(param);
  };
  effect(0, 1, 0xF, 3);
  effect(5, 0, 0xC, 0);
  effect(9, 1, 0xD, 0);
  Write_File(path, mod);
}

// The server as the game starts it: posix_spawn, no shell, current directory `dir`, standard
// error into `dir`/stderr.txt. Killed and reaped on destruction if still running.
class Server_Process {
 public:
  Server_Process() = default;
  Server_Process(const Server_Process&) = delete;
  Server_Process& operator=(const Server_Process&) = delete;
  ~Server_Process() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // `args` follow the program name; `env` entries ("NAME=value") replace those of this process.
  bool Start(const fs::path& dir, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    pid_ = Spawn(dir, args, env);
    return pid_ > 0;
  }

  // Spawns without keeping the child: for a stand-in game that starts the server itself.
  static pid_t Spawn(const fs::path& dir, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& mine : env) replaced |= entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
      if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<std::string> argv_text = {"sndsrv"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());

    std::vector<char*> argv, envp;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string dir_text = dir.string();
    const std::string err_text = (dir / "stderr.txt").string();
    posix_spawn_file_actions_addchdir_np(&actions, dir_text.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, err_text.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, SNDSRV_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
  }

  // Takes on a server started elsewhere that will become this process's child (this process
  // being a subreaper) once its parent dies.
  void Adopt(pid_t pid) { pid_ = pid; }
  pid_t Pid() const { return pid_; }

  // The exit status once the server has ended within `limit`; nullopt while it still runs
  // (and for a death by signal, reported as 128 + signal).
  std::optional<int> Wait_Exit(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return status_;
    const auto deadline = Clock::now() + limit;
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {  // not yet ours (ECHILD) counts as running
        pid_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      std::this_thread::sleep_for(2ms);
    } while (Clock::now() < deadline);
    return std::nullopt;
  }
  bool Running() { return !Wait_Exit(0ms); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// What the game does: the mailbox it creates before starting the server, the command file it
// rewrites before each file command.
class Game_Side {
 public:
  explicit Game_Side(const fs::path& dir) : dir_(dir) { box_.Create((dir / Mailbox_File).c_str()); }

  // Lines joined with `ending` after each (the game's own is CR LF).
  void Write_Command_File(const std::vector<std::string>& lines, const std::string& ending = "\r\n") {
    std::string bytes;
    for (const auto& line : lines) bytes += line + ending;
    Write_File(dir_ / Command_File, bytes);
  }
  void Remove_Command_File() { fs::remove(dir_ / Command_File); }

  // Writes `code` as the game does and waits up to `limit` for the server to set the mailbox
  // back to 0.
  bool Send(std::uint8_t code, std::chrono::milliseconds limit = 2000ms) {
    Write_Code([this](std::uint8_t c) { box_.Write(c); }, code);
    return Wait_Idle(limit);
  }
  bool Send(std::uint8_t code, const std::vector<std::string>& lines) {
    Write_Command_File(lines);
    return Send(code);
  }
  bool Wait_Idle(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (box_.Read() != 0) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(100us);
    }
    return true;
  }
  Mailbox& Box() { return box_; }

 private:
  fs::path dir_;
  Mailbox box_;
};

// The raw samples SDL's disk driver writes, as they grow.
class Disk_Output {
 public:
  explicit Disk_Output(fs::path path) : path_(std::move(path)) {}
  const fs::path& Path() const { return path_; }

  std::size_t Size() const {
    std::error_code ec;
    const auto size = fs::file_size(path_, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
  }
  bool Wait_Size(std::size_t bytes, std::chrono::milliseconds limit = 5000ms) const {
    const auto deadline = Clock::now() + limit;
    while (Size() < bytes) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  // Root mean square of the samples in [from, to) bytes, once they are written; -1 when they
  // never are.
  double Rms(std::size_t from, std::size_t to) const {
    from &= ~std::size_t{3};
    to &= ~std::size_t{3};
    if (!Wait_Size(to)) return -1;
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<std::int16_t> samples((to - from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    double sum = 0;
    for (const auto s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
  }
  // The RMS over `seconds` of output starting `skip` seconds after the present end.
  double Rms_Ahead(double skip, double seconds) const {
    const std::size_t from = Size() + Output_Bytes(skip);
    return Rms(from, from + Output_Bytes(seconds));
  }

 private:
  fs::path path_;
};

}  // namespace sndsrv_test
