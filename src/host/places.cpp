// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/places.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/file_io.h"
#include "host/sound_protocol.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* Full_Screen_Name = "SCREEN.CFG";

struct Places {
  Layout layout = Layout::Current_Directory;
  std::string data = "DATA";
  std::string config = "DATA/CONFIG";
  std::string channel;
  int channel_fd = -1;    // the channel folder, wherever it is moved
  std::string no_config;  // why config is empty
};
Places places;

bool Starts_With(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The path below `folder`, or false when `path` is not inside it.
bool Inside(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() && Starts_With(path, folder) && path[folder.size()] == '/';
}

std::string Absolute_Env(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// The user's settings folder: $XDG_CONFIG_HOME/ordnax, or ~/.config/ordnax. A relative
// XDG_CONFIG_HOME is ignored, as the XDG rules say. Empty when there is no home at all, with
// why in `why`.
// $HOME, or the password database's home when HOME is no path from /; empty when neither.
std::string Home_Folder() {
  std::string home = Absolute_Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
  }
  return home;
}

std::string User_Config_Folder(std::string& why) {
  if (std::string xdg = Absolute_Env("XDG_CONFIG_HOME"); !xdg.empty()) return xdg + "/ordnax";
  if (const std::string home = Home_Folder(); !home.empty()) return home + "/.config/ordnax";
  const char* given = std::getenv("HOME");
  why = std::string("there is no folder to keep it in: ") +
        (!given    ? "HOME is not set"
         : !*given ? "HOME is empty"
                   : "HOME is not a path from / (" + std::string(given) + ")") +
        " and user " + std::to_string(getuid()) + " has no home in the password database";
  return "";
}

bool Is_Folder(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

// Each missing folder from the root down to `folder`, made 0700: the user's own.
bool Make_Private_Folders(const std::string& folder, std::string& error) {
  std::string made;
  for (const auto& part : fs::path(folder)) {
    if (part == "/") {
      made.assign(1, '/');  // not = "/": GCC 12 warns of an overlap (-Wrestrict) there is none of
      continue;
    }
    if (made.size() > 1) made += '/';
    made += part.string();
    if (mkdir(made.c_str(), 0700) == 0) continue;
    const int cause = errno;
    if (cause == EEXIST && Is_Folder(made)) continue;
    error =
        "cannot make the folder " + made + ": " + (cause == EEXIST ? "a file is in its place" : std::strerror(cause));
    return false;
  }
  return true;
}
}  // namespace

bool Find_Places(const std::string& program_dir, const std::string& installed_data, std::string& error) {
  const fs::path dir(program_dir);
  std::string looked;
  for (const fs::path& data : {dir / "DATA", dir / "run" / "DATA"}) {
    looked += (looked.empty() ? "" : ", ") + data.string();
    if (!Is_Folder(data)) continue;
    Forget_Places();
    places.layout = Layout::Build_Tree;
    places.data = data.string();
    places.config = places.data + "/CONFIG";
    return true;
  }
  const fs::path installed = (dir / installed_data).lexically_normal();
  looked += ", " + installed.string();
  if (Is_Folder(installed)) {
    Forget_Places();
    places.layout = Layout::Installed;
    places.data = installed.string();
    places.config = User_Config_Folder(places.no_config);
    return true;
  }
  error = "cannot find the game's data: no folder " + looked;
  return false;
}

bool Find_Places_Of_This_Program(std::string& error) {
  std::error_code failed;
  const fs::path self = fs::read_symlink("/proc/self/exe", failed);
  if (failed) {
    error =
        "cannot find the game's data: where the program is cannot be told (/proc/self/exe: " + failed.message() + ")";
    return false;
  }
  // The install's own path from lib/games/ordnax to share/games/ordnax/DATA (cmake/install.cmake).
  return Find_Places(self.parent_path().string(), ORDNAX_INSTALL_DATA_FROM_PROGRAMS, error);
}

void Forget_Places() {
  Close_Sound_Channel();
  places = Places{};
}

Layout Places_Layout() { return places.layout; }
const std::string& Data_Folder() { return places.data; }
const std::string& Config_Folder() { return places.config; }
const std::string& Sound_Channel() { return places.channel; }
std::string Web_Folder() { return (fs::path(places.data).parent_path() / "web").string(); }

bool Is_Sound_Channel_File(std::string_view game_path) {
  return game_path == Command_File || game_path == Mailbox_File;
}

bool Is_Settings_File(std::string_view game_path) {
  std::string path(game_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  return Starts_With(path, "DATA/CONFIG/");
}

std::string Why_No_Place(std::string_view game_path) {
  if (Is_Sound_Channel_File(game_path)) return "the sound channel is not open";
  return places.no_config;
}

std::string Place_Of(const std::string& game_path) {
  if (places.layout == Layout::Current_Directory) return game_path;
  if (Is_Sound_Channel_File(game_path))
    return places.channel.empty() ? std::string() : places.channel + "/" + game_path;
  if (Is_Settings_File(game_path)) return places.config.empty() ? std::string() : places.config + game_path.substr(11);
  if (game_path == "DATA" || Starts_With(game_path, "DATA/")) return places.data + game_path.substr(4);
  return game_path;
}

namespace {
constexpr const char* Owner_File = "GAME.PID";
constexpr std::string_view Channel_Prefix = "ordnax-";

// A folder of this user's alone (mode 0700), as the runtime folder and each channel must be.
bool Is_Own_Private_Folder(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 07777) == 0700;
}

// When process `pid` started, in clock ticks since the machine did ("" when there is none):
// with the process id it names one run of the game, whichever process has the id later.
std::string Process_Start(pid_t pid) {
  std::string stat;
  Host_Read_Error ignored;
  if (!Read_Regular_File("/proc/" + std::to_string(pid) + "/stat", 4096, false, stat, ignored)) return "";
  // The fields after the command's closing parenthesis; the start is the 22nd of the line.
  std::size_t at = stat.rfind(')');
  for (int field = 2; at != std::string::npos && field < 22; ++field) at = stat.find(' ', at + 1);
  if (at == std::string::npos) return "";
  return stat.substr(at + 1, stat.find(' ', at + 1) - at - 1);
}

std::string Owner_Record() { return std::to_string(getpid()) + " " + Process_Start(getpid()) + "\n"; }

// Whether the game recorded in a channel folder is gone. A folder without a record is not
// judged: a game starting now may not have written its record yet.
bool Owner_Gone(int folder) {
  const int fd = openat(folder, Owner_File, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char text[64] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  if (pid <= 0 || *end != ' ') return false;
  const std::string start(end + 1, std::strcspn(end + 1, "\n"));
  return kill(static_cast<pid_t>(pid), 0) != 0 ? errno == ESRCH : Process_Start(static_cast<pid_t>(pid)) != start;
}

// Removes what is in a channel folder, through its descriptor: links are removed, never
// followed, and a folder moved meanwhile is still the one emptied.
void Empty_Folder(int folder) {
  const int listing = dup(folder);
  DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
  if (!dir) {
    if (listing >= 0) close(listing);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) unlinkat(folder, name.c_str(), 0);
}

// Removes the folder `name` in `base` (a descriptor), emptied through `folder`, if the name
// still stands for that folder: one put in its place by someone else is left alone.
void Remove_Channel(int base, const std::string& name, int folder) {
  Empty_Folder(folder);
  struct stat at_name {
  }, ours{};
  if (fstatat(base, name.c_str(), &at_name, AT_SYMLINK_NOFOLLOW) == 0 && fstat(folder, &ours) == 0 &&
      at_name.st_dev == ours.st_dev && at_name.st_ino == ours.st_ino)
    unlinkat(base, name.c_str(), AT_REMOVEDIR);
}

// Clears the channel folders of this user's games that have ended without removing theirs (a
// kill -9, a power cut) from `base`.
void Clear_Stale_Channels(const std::string& base) {
  const int base_fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base_fd < 0) return;
  std::vector<std::string> names;
  if (DIR* dir = fdopendir(dup(base_fd))) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() == Channel_Prefix.size() + 6 && Starts_With(name, Channel_Prefix)) names.push_back(name);
    }
    closedir(dir);
  }
  for (const std::string& name : names) {
    const int folder = openat(base_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) continue;
    struct stat st {};
    if (fstat(folder, &st) == 0 && Is_Own_Private_Folder(st) && Owner_Gone(folder))
      Remove_Channel(base_fd, name, folder);
    close(folder);
  }
  close(base_fd);
}

// Makes a channel folder in `base` and opens it; -1 with errno set when it cannot be made.
int Make_Channel(const std::string& base, std::string& folder) {
  folder = base + "/" + std::string(Channel_Prefix) + "XXXXXX";
  if (!mkdtemp(folder.data())) return -1;  // made 0700, a name no other run has
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !Is_Own_Private_Folder(st)) {
    // Replaced between its making and its opening: not ours to use.
    if (fd >= 0) close(fd);
    errno = EEXIST;
    return -1;
  }
  std::string ignored;
  if (Write_File_Replacing_At(fd, Owner_File, Owner_Record(), ignored)) return fd;
  const int cause = errno;
  Empty_Folder(fd);
  rmdir(folder.c_str());
  close(fd);
  errno = cause;
  return -1;
}
}  // namespace

bool Open_Sound_Channel(std::string& error) {
  if (places.layout == Layout::Current_Directory || !places.channel.empty()) return true;
  std::vector<std::string> bases;
  // The runtime folder only when it is this user's alone, as the XDG rules require: in a
  // folder others may write, another user could move the channel and put one of theirs there.
  if (std::string runtime = Absolute_Env("XDG_RUNTIME_DIR"); !runtime.empty()) {
    struct stat st {};
    if (stat(runtime.c_str(), &st) == 0 && Is_Own_Private_Folder(st)) bases.push_back(runtime);
  }
  if (std::string base = Absolute_Env("TMPDIR"); !base.empty()) bases.push_back(base);
  bases.push_back("/tmp");
  std::string tried;
  int cause = 0;
  for (const std::string& base : bases) {
    Clear_Stale_Channels(base);
    std::string folder;
    if (const int fd = Make_Channel(base, folder); fd >= 0) {
      places.channel = folder;
      places.channel_fd = fd;
      static const bool at_exit = std::atexit(Close_Sound_Channel) == 0;
      (void)at_exit;
      return true;
    }
    cause = errno;
    tried += (tried.empty() ? "" : ", ") + base;
  }
  error = "cannot make a folder for the sound in " + tried + ": " + std::strerror(cause);
  return false;
}

int Sound_Channel_Folder() {
  if (places.layout == Layout::Current_Directory) return AT_FDCWD;
  return places.channel_fd;
}

void Close_Sound_Channel() {
  if (places.channel.empty()) return;
  const fs::path path(places.channel);
  const int base = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base >= 0) {
    Remove_Channel(base, path.filename().string(), places.channel_fd);
    close(base);
  } else {
    Empty_Folder(places.channel_fd);
  }
  close(places.channel_fd);
  places.channel_fd = -1;
  places.channel.clear();
}

std::vector<std::string> Sound_Server_Arguments() {
  if (places.layout == Layout::Current_Directory) return {};
  return {"--channel", places.channel, "--data", places.data};
}

bool Prepare_Folder_For(const std::string& path, std::string& error) {
  if (places.layout != Layout::Installed) return true;
  if (Inside(path, places.data)) {
    error = "the installed game's data is only read";
    return false;
  }
  if (!Inside(path, places.config) || Is_Folder(places.config)) return true;
  return Make_Private_Folders(places.config, error);
}

unsigned File_Mode_For(const std::string& path) {
  return places.layout == Layout::Installed && Inside(path, places.config) ? 0600 : 0666;
}

std::string Full_Screen_File() {
  if (places.layout == Layout::Current_Directory || places.config.empty()) return "";
  return places.config + "/" + Full_Screen_Name;
}

namespace {
// The user's state folder: $XDG_STATE_HOME/ordnax, or ~/.local/state/ordnax.
std::string User_State_Folder() {
  if (std::string xdg = Absolute_Env("XDG_STATE_HOME"); !xdg.empty()) return xdg + "/ordnax";
  const std::string home = Home_Folder();
  return home.empty() ? home : home + "/.local/state/ordnax";
}

std::string Last_Recording_Folder() {
  switch (places.layout) {
    case Layout::Current_Directory: return "";
    case Layout::Build_Tree: return places.config;
    case Layout::Installed: return User_State_Folder();
  }
  return "";
}
}  // namespace

std::string Last_Recording_File() {
  const std::string folder = Last_Recording_Folder();
  return folder.empty() ? folder : folder + "/" + Last_Recording_Name;
}

int Open_Last_Recording_Folder(std::string& error) {
  const std::string folder = Last_Recording_Folder();
  if (folder.empty()) {
    error = "there is no folder to keep it in";
    return -1;
  }
  if (!Is_Folder(folder) && !Make_Private_Folders(folder, error)) return -1;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) error = "cannot open the folder " + folder + ": " + std::strerror(errno);
  return fd;
}
