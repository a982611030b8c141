// SPDX-License-Identifier: GPL-2.0-or-later
// The files the game writes (the settings, the sound command file): each replaces the old one
// whole, whoever else writes or reads it at the same time, and never through a link planted
// where the game writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"
#include "host/host.h"

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names_In(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(FilesWritten, TwoGamesSavingAtOnceNeverShowAReaderAnEmptyOrShortFile) {
  const fs::path dir = fs::path(ORDNAX_TEST_RUNS) / "FilesWritten.TwoSavers";
  fs::remove_all(dir);
  fs::create_directories(dir / "DATA/CONFIG");
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  const std::string first(36, 'a');
  std::string error;
  ASSERT_TRUE(Host_Write_File("DATA\\CONFIG\\ORDNAX.CFG", first, error)) << error;

  constexpr int Saves = 1500;
  pid_t savers[2];
  for (int k = 0; k < 2; ++k) {
    savers[k] = fork();
    ASSERT_GE(savers[k], 0);
    if (savers[k] == 0) {
      int failed = 0;
      for (int i = 0; i < Saves; ++i) failed += !Host_Write_File("DATA\\CONFIG\\ORDNAX.CFG", std::string(36, 'b' + k), error);
      _exit(failed);
    }
  }
  int reads = 0, bad = 0, running = 2, status = 0;
  std::string seen;
  while (running > 0) {
    const std::string bytes = Read("DATA/CONFIG/ORDNAX.CFG");
    ++reads;
    if (bytes != first && bytes != std::string(36, 'b') && bytes != std::string(36, 'c')) {
      ++bad;
      seen = bytes;
    }
    for (pid_t p; running > 0 && (p = waitpid(-1, &status, WNOHANG)) > 0; --running)
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a saver's save failed";
  }
  fs::current_path(previous);
  EXPECT_EQ(bad, 0) << "of " << reads << " reads, for instance " << seen.size() << " bytes";
  EXPECT_GT(reads, 100);
  EXPECT_EQ(Names_In(dir / "DATA/CONFIG"), std::vector<std::string>{"ORDNAX.CFG"});  // no temporary file left
}

namespace {
// Links where the game used to write its new files before renaming them, pointing at a file of
// the player's outside the run.
void Plant_Links(const std::string& dir) {
  fs::create_directories(dir + "/DATA/CONFIG");
  for (const char* victim : {"victim-settings", "victim-command"}) std::ofstream(dir + "/" + victim) << "precious";
  fs::create_symlink("../../victim-settings", dir + "/DATA/CONFIG/ORDNAX.CFG.new");
  fs::create_symlink("victim-command", dir + "/SNDSRV.DAT.new");
}
}  // namespace

TEST(FilesWritten, ALinkPlantedWhereTheGameWritesIsNeverWrittenThrough) {
  // Start-up sends the sound list; the options screen, left, saves the settings and the volumes.
  const Game_Run run =
      Run_Game("key Enter\nkey Enter\nkey Down\nkey Enter\n" + Keys("Down", 9) + "key Enter\nquit\n", nullptr, Plant_Links);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.Read("victim-settings"), "precious");
  EXPECT_EQ(run.Read("victim-command"), "precious");
  EXPECT_EQ(run.Read("DATA/CONFIG/ORDNAX.CFG").size(), 36u);
  EXPECT_EQ(run.Read("SNDSRV.DAT"), " 50 \r\n 75 \r\n 50 \r\n");
  EXPECT_TRUE(fs::is_symlink(run.dir + "/SNDSRV.DAT.new"));
}
