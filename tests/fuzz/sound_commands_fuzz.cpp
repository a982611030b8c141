// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: the sound server's side of the channel. The first byte is the code in the
// mailbox, the rest the command file; the server takes the code as its loop does, on a copy of
// the DATA tree with links planted in it (one out of the tree, one within it). Every code must
// be answered (the mailbox back at 0, the game waits for that), only 55 says goodbye, and every
// line of the file, read as a file name, is refused or names a file inside DATA.
#include <limits.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/mailbox.h"
#include "sndsrv/audio.h"
#include "sndsrv/command_file.h"
#include "sndsrv/log.h"
#include "sndsrv/server.h"

namespace fs = std::filesystem;

// The server's messages are no concern here, and millions of them would drown the fuzzer's.
void Log_Line(const std::string&) {}
bool Log_Once(const std::string&, const std::string&) { return true; }

namespace {
Mailbox box;
Sound_Output out;  // never opened: every call is a no-op, as without a device
std::string data_root;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

std::string Real(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? std::string(real) : std::string();
}

bool Inside_Data(const std::string& real) { return real.size() > data_root.size() && real.starts_with(data_root + "/"); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In the folder the fuzzer runs in, made anew each time.
  const std::string dir = (fs::current_path() / "tree").string();
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(ORDNAX_DATA_DIR, dir + "/DATA", fs::copy_options::recursive);
  fs::create_directories(dir + "/outside");
  std::ofstream(dir + "/outside/SECRET.WAV") << "not for the server";
  fs::create_symlink("../../outside/SECRET.WAV", dir + "/DATA/SOUNDS/OUT.WAV");
  fs::create_symlink(dir + "/outside", dir + "/DATA/AWAY");
  fs::create_symlink("../SOUNDS/BOOM.WAV", dir + "/DATA/MUSIC/BACK.WAV");
  fs::current_path(dir);
  data_root = Real("DATA");
  if (data_root.empty() || !box.Create()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t code = data[0];
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::ofstream(Command_File, std::ios::binary | std::ios::trunc) << file;

  box.Write(code);
  const bool goes_on = Take_Sound_Code(box, out, code);
  Check(goes_on == (code != Sound_Code::Quit), "only Quit says goodbye");
  Check(box.Read() == 0, "every code is answered");

  const auto lines = Split_Command_Lines(file);
  std::size_t ends = 0;
  for (char c : file) ends += c == '\n';
  Check(lines.size() == ends + (!file.empty() && file.back() != '\n'), "one line per line end, and the last unended one");
  for (const std::string& line : lines) {
    Check(line.find('\n') == std::string::npos, "lines without their ends");
    if (const auto value = Parse_Integer_Line(line))
      Check(*value >= -99999 && *value <= 99999 && Parse_Integer_Line(std::to_string(*value)) == value, "numbers as written");
    const auto local = Local_Data_Path(line);
    if (local) {
      Check(local->starts_with("DATA/") && local->find_first_of("\\:") == std::string::npos &&
                local->find("//") == std::string::npos && ("/" + *local + "/").find("/../") == std::string::npos,
            "a name under DATA, without a way out of it");
    }
    const auto path = Data_File_Path(line);
    if (!path) continue;
    Check(local.has_value() && path->starts_with("DATA/"), "a file under DATA");
    const std::string real = Real(*path);
    const std::string folder = Real(path->substr(0, path->rfind('/')));
    Check(real.empty() ? folder == data_root || Inside_Data(folder) : Inside_Data(real), "no link leads out of DATA");
  }
  return 0;
}
