// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {
// The servers still to be reaped. A run starts one; the few slots are for a host started again
// in the same process (the tests).
constexpr int Slots = 4;
std::atomic<pid_t> servers[Slots];
std::atomic<pid_t> last_started{0};
struct sigaction earlier_child_action;

// Reaps only our own servers, so that a wait elsewhere for another child still sees its end.
void Reap_Servers() {
  for (auto& slot : servers) {
    const pid_t pid = slot.load();
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) slot.store(0);
  }
}

extern "C" void On_Child_Ended(int signal, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  Reap_Servers();
  errno = saved_errno;
  if (earlier_child_action.sa_flags & SA_SIGINFO) {
    if (earlier_child_action.sa_sigaction) earlier_child_action.sa_sigaction(signal, info, context);
  } else if (earlier_child_action.sa_handler != SIG_DFL && earlier_child_action.sa_handler != SIG_IGN) {
    earlier_child_action.sa_handler(signal);
  }
}

void Reap_From_Now_On() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = On_Child_Ended;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGCHLD, &action, &earlier_child_action) == 0;
  }();
  (void)installed;
}
}  // namespace

bool Start_Sound_Process(const std::vector<std::string>& arguments, std::string& error) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    error = std::string("cannot start the sound server: where the game is cannot be told: ") + std::strerror(errno);
    return false;
  }
  std::string path(self, static_cast<std::size_t>(n));
  path = path.substr(0, path.rfind('/') + 1) + "sndsrv";
  if (access(path.c_str(), X_OK) != 0) {
    error = "cannot start " + path + ": " + std::strerror(errno);
    return false;
  }
  Reap_From_Now_On();
  Reap_Servers();  // one that ended before its slot was filled
  std::vector<std::string> words = {path, std::to_string(getpid())};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child;
  if (const int failed = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ); failed != 0) {
    error = "cannot start " + path + ": " + std::strerror(failed);
    return false;
  }
  last_started.store(child);
  for (auto& slot : servers) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, child)) break;
  }
  Reap_Servers();  // it may have ended already, before its slot was filled
  return true;
}

pid_t Sound_Process_Id() { return last_started.load(); }

bool Sound_Process_Ended() {
  const pid_t pid = last_started.load();
  if (pid <= 0) return false;
  Reap_Servers();
  for (const auto& slot : servers)
    if (slot.load() == pid) return false;
  return true;
}
