// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/state.h"
#include "data/settings.h"
#include "harness.h"

namespace fs = std::filesystem;

namespace {
// The defaults saved: gravity 9.8, wind changes 0, music 50, steepness 5, bumpiness 10,
// explosions 15, shoot speed 6.0, reserved, sound 75, 2 players, dirt falls 1, cash 2500, 10 games.
const std::string Default_Record(
    "\xCD\xCC\x1C\x41"
    "\x00\x00"
    "\x32\x00"
    "\x05\x00"
    "\x0A\x00"
    "\x0F\x00"
    "\x00\x00\x00\x00\x00\x00\x18\x40"
    "\x00\x00"
    "\x4B\x00"
    "\x02\x00"
    "\x01\x00"
    "\xC4\x09\x00\x00"
    "\x0A\x00",
    36);

// What the next run's prepare step leaves in DATA/CONFIG: no file, or these bytes.
bool file_given = false;
std::string file_bytes;

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void Prepare_Config(const std::string& dir) {
  fs::create_directories(dir + "/DATA/CONFIG");
  if (file_given) Write(dir + "/DATA/CONFIG/ORDNAX.CFG", file_bytes);
}

void Load() {
  Assign_Defaults();
  Load_Defaults();
}
void Load_And_Save() {
  Load();
  Save_Defaults();
}

std::string Patched(std::string bytes, std::size_t at, const std::string& with) { return bytes.replace(at, with.size(), with); }
}  // namespace

TEST(Settings, TheDefaultsSaveAsTheExampleRecord) {
  file_given = false;
  const Game_Run run = Run_Game("", Load_And_Save, Prepare_Config);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Read("DATA/CONFIG/ORDNAX.CFG"), Default_Record);
  const std::string trace = run.Read("trace.txt");
  EXPECT_NE(trace.find("file DATA/CONFIG/ORDNAX.CFG \"\\xCD\\xCC\\x1CA\\x00\\x00"), std::string::npos) << trace;
}

TEST(Settings, LoadingTakesEachFieldFromItsPlace) {
  struct Case {
    const char* what;
    bool given;
    std::string bytes;
    std::vector<std::pair<const char*, const char*>> state;
  };
  const std::vector<Case> cases = {
      {"every field set, the reserved one ignored", true,
       Patched(Patched(Patched(Patched(Default_Record, 0, std::string("\x00\x00\x48\xC2", 4)), 14,
                               std::string("\x00\x00\x00\x00\x00\x00\x2E\x40", 8)),
                       22, "\x34\x12"),
               26, std::string("\x08\x00\x00\x00\x45\x23\x01\x00\x96\x00", 10)),
       {{"Gravity", "-50"}, {"ShootSpeed", "15"}, {"NumPlayers", "8"}, {"DirtFalls", "0"}, {"InitialCash", "74565"},
        {"NumGames", "150"}, {"SoundVolume", "75"}, {"MusicVolume", "50"}}},
      {"a 10-byte file: the later fields read as zero", true,
       std::string("\x00\x00\x80\x3F\x01\x00\x23\x00\x07\x00", 10),
       {{"Gravity", "1"}, {"WindChanges", "1"}, {"MusicVolume", "35"}, {"LandSteepness", "7"}, {"LandBumpiness", "0"},
        {"ExplosionSize", "0"}, {"ShootSpeed", "0"}, {"SoundVolume", "0"}, {"NumPlayers", "0"}, {"DirtFalls", "0"},
        {"InitialCash", "0"}, {"NumGames", "0"}}},
      {"an empty file", true, "", {{"Gravity", "0"}, {"NumPlayers", "0"}, {"NumGames", "0"}}},
      {"no file: the defaults stay", false, "", {{"Gravity", "9.8"}, {"NumPlayers", "2"}, {"InitialCash", "2500"}}},
      {"values no menu makes are kept as read", true,
       Patched(Patched(Default_Record, 0, std::string("\x00\x00\xC0\x7F", 4)), 14,
               std::string("\x00\x00\x00\x00\x00\x00\xF0\xFF", 8)),
       {{"Gravity", "nan"}, {"ShootSpeed", "-inf"}}},
  };
  for (const Case& c : cases) {
    file_given = c.given;
    file_bytes = c.bytes;
    const Game_Run run = Run_Game("", Load, Prepare_Config);
    ASSERT_EQ(run.status, 0) << c.what;
    const std::string state = run.Read("final-state.txt");
    for (const auto& [name, value] : c.state) EXPECT_EQ(State_Value(state, name), value) << c.what << ": " << name;
    // Loading never makes the file.
    EXPECT_EQ(fs::exists(run.dir + "/DATA/CONFIG/ORDNAX.CFG"), c.given) << c.what;
  }
}

TEST(Settings, ASaveRewritesTheRecordAndKeepsWhatFollowsIt) {
  // Read and written back: the reserved field as 0, NaN with its bits, the four extra bytes kept.
  const std::string nan_gravity("\x01\x00\xC0\x7F", 4);
  file_given = true;
  file_bytes = Patched(Patched(Default_Record, 0, nan_gravity), 22, "\x34\x12") + "WXYZ";
  const Game_Run run = Run_Game("", Load_And_Save, Prepare_Config);
  EXPECT_EQ(run.Read("DATA/CONFIG/ORDNAX.CFG"), Patched(Default_Record, 0, nan_gravity) + "WXYZ");
}

namespace {
// The folder a save cannot write in: DATA/CONFIG, or DATA when CONFIG is missing and has to be
// made. Permission bits stop anyone but root; root's saves run as nobody for the while.
std::string refusing_folder;

void Prepare_Refusing_Folder(const std::string& dir) {
  Prepare_Config(dir);
  if (refusing_folder == "DATA") fs::remove_all(dir + "/DATA/CONFIG");
  fs::permissions(dir + "/" + refusing_folder, fs::perms::owner_write, fs::perm_options::remove);
}

void Two_Failed_Saves() {
  Load();
  NumGames = 11;
  const bool as_root = geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(seteuid(65534), 0);
  }
  Save_Defaults();
  Save_Defaults();
  if (as_root) {
    ASSERT_EQ(seteuid(0), 0);
  }
}
}  // namespace

TEST(Settings, AFailedSaveKeepsTheOldFileAndTheGameGoesOnWithOneMessageOfItsCause) {
  const struct {
    const char* folder;
    bool old_file;
  } cases[] = {{"DATA/CONFIG", true}, {"DATA", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    refusing_folder = c.folder;
    file_given = c.old_file;
    file_bytes = Default_Record + "WXYZ";
    ::testing::internal::CaptureStderr();
    const Game_Run run = Run_Game("", Two_Failed_Saves, Prepare_Refusing_Folder);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    fs::permissions(run.dir + "/" + c.folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(State_Value(run.Read("final-state.txt"), "NumGames"), "11");  // still in memory
    // Said once, with the cause: the folder refused, whether to take a file or to be made.
    const std::string message = "cannot save the settings to DATA/CONFIG/ORDNAX.CFG: Permission denied;";
    const std::size_t first = errors.find(message);
    ASSERT_NE(first, std::string::npos) << errors;
    EXPECT_EQ(errors.find("ORDNAX.CFG", first + message.size()), std::string::npos) << "reported once: " << errors;
    EXPECT_EQ(run.Read("trace.txt").find("file DATA/CONFIG/ORDNAX.CFG"), std::string::npos);  // nothing written
    // The old file whole, and nothing else left beside it.
    std::vector<std::string> left;
    if (fs::is_directory(run.dir + "/DATA/CONFIG"))
      for (const auto& entry : fs::directory_iterator(run.dir + "/DATA/CONFIG")) left.push_back(entry.path().filename());
    EXPECT_EQ(left, c.old_file ? std::vector<std::string>{"ORDNAX.CFG"} : std::vector<std::string>{});
    if (c.old_file) {
      EXPECT_EQ(run.Read("DATA/CONFIG/ORDNAX.CFG"), Default_Record + "WXYZ");
    }
  }
}

namespace {
// What stands in the settings file's place for the next run.
enum class In_Place { Fifo, Device_Link, Folder, Private_Link, Too_Large };
In_Place in_place;

void Prepare_In_Place(const std::string& dir) {
  Prepare_Config(dir);
  const std::string file = dir + "/DATA/CONFIG/ORDNAX.CFG";
  switch (in_place) {
    case In_Place::Fifo: ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); break;
    case In_Place::Device_Link: fs::create_symlink("/dev/zero", file); break;
    case In_Place::Folder: fs::create_directory(file); break;
    case In_Place::Private_Link:
      Write(dir + "/private", Default_Record + std::string(60, 'S'));
      fs::permissions(dir + "/private", fs::perms::owner_read | fs::perms::owner_write);
      fs::create_symlink("../../private", file);
      break;
    case In_Place::Too_Large: Write(file, Default_Record + std::string(100000, 'L')); break;
  }
}

void Load_Change_Save() {
  Load();
  NumGames = 11;
  Save_Defaults();
}
}  // namespace

// Whatever stands where the settings file should be, the start-up neither waits nor reads without
// end: the defaults are used, said once, and the save puts the record alone in its place, never
// a byte read through a link.
TEST(Settings, SomethingElseInTheFilesPlaceKeepsTheDefaultsWithOneMessage) {
  const struct {
    In_Place what;
    const char* name;
    const char* reason;
  } cases[] = {
      {In_Place::Fifo, "a FIFO", "not a regular file"},
      {In_Place::Device_Link, "a link to /dev/zero", "it is a link, which is not followed there"},
      {In_Place::Folder, "a folder", "Is a directory"},
      {In_Place::Private_Link, "a link to a private file", "it is a link, which is not followed there"},
      {In_Place::Too_Large, "a file of 100 kB", "larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    in_place = c.what;
    file_given = false;
    ::testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    const Game_Run run = Run_Game("", c.what == In_Place::Folder ? Load : Load_Change_Save, Prepare_In_Place);
    const auto took = std::chrono::steady_clock::now() - started;
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 0);
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(errors, "ordnax: cannot read the settings from DATA/CONFIG/ORDNAX.CFG: " + std::string(c.reason) +
                          "; the defaults are used.\n");
    const std::string state = run.Read("final-state.txt");
    EXPECT_EQ(State_Value(state, "Gravity"), "9.8");
    EXPECT_EQ(State_Value(state, "InitialCash"), "2500");
    if (c.what == In_Place::Folder) continue;  // nothing can be saved over a folder
    EXPECT_FALSE(fs::is_symlink(run.dir + "/DATA/CONFIG/ORDNAX.CFG"));
    EXPECT_EQ(run.Read("DATA/CONFIG/ORDNAX.CFG"), Patched(Default_Record, 34, std::string("\x0B\x00", 2)));
    if (c.what == In_Place::Private_Link) {
      EXPECT_EQ(run.Read("private"), Default_Record + std::string(60, 'S'));
    }
  }
}
