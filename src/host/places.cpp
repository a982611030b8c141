// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/sound_protocol.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* Full_Screen_Name = "SCREEN.CFG";

struct Places {
  Layout layout = Layout::Current_Directory;
  std::string data = "DATA";
  std::string config = "DATA/CONFIG";
  std::string channel;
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
// XDG_CONFIG_HOME is ignored, as the XDG rules say. Empty when there is no home at all.
std::string User_Config_Folder() {
  if (std::string xdg = Absolute_Env("XDG_CONFIG_HOME"); !xdg.empty()) return xdg + "/ordnax";
  std::string home = Absolute_Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
  }
  return home.empty() ? std::string() : home + "/.config/ordnax";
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
    places.config = User_Config_Folder();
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

bool Is_Sound_Channel_File(std::string_view game_path) {
  return game_path == Command_File || game_path == Mailbox_File;
}

std::string Why_No_Place(std::string_view game_path) {
  if (Is_Sound_Channel_File(game_path)) return "the sound channel is not open";
  return "there is no home folder to keep it in (HOME is not set)";
}

std::string Place_Of(const std::string& game_path) {
  if (places.layout == Layout::Current_Directory) return game_path;
  if (Is_Sound_Channel_File(game_path))
    return places.channel.empty() ? std::string() : places.channel + "/" + game_path;
  if (Starts_With(game_path, "DATA/CONFIG/"))
    return places.config.empty() ? std::string() : places.config + game_path.substr(11);
  if (game_path == "DATA" || Starts_With(game_path, "DATA/")) return places.data + game_path.substr(4);
  return game_path;
}

bool Open_Sound_Channel(std::string& error) {
  if (places.layout == Layout::Current_Directory || !places.channel.empty()) return true;
  std::vector<std::string> bases;
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    if (std::string base = Absolute_Env(name); !base.empty()) bases.push_back(base);
  }
  bases.push_back("/tmp");
  std::string tried;
  int cause = 0;
  for (const std::string& base : bases) {
    std::string folder = base + "/ordnax-XXXXXX";
    if (mkdtemp(folder.data())) {  // made 0700, a name no other run has
      places.channel = folder;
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

void Close_Sound_Channel() {
  if (places.channel.empty()) return;
  std::error_code ignored;
  fs::remove_all(places.channel, ignored);  // links in it are removed, never followed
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

std::string Full_Screen_File() {
  if (places.layout == Layout::Current_Directory || places.config.empty()) return "";
  return places.config + "/" + Full_Screen_Name;
}
