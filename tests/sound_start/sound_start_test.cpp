// SPDX-License-Identifier: GPL-2.0-or-later
// The sound client on the SDL host with a real server process: the `sndsrv` beside this test
// program is a stand-in that waits ORDNAX_TEST_SERVER_DELAY seconds and then becomes the real
// server, so a slow start can be staged.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "host/host.h"
#include "host/sound_process.h"
#include "sound/sound.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {
// Each test in a directory of its own with the game's sounds, as the game runs in its own; what
// the client reports (standard error) is kept.
class SoundStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sound_start.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directory("DATA");
    fs::copy(fs::path(ORDNAX_DATA_DIR) / "SOUNDS", "DATA/SOUNDS");
    old_err_ = std::cerr.rdbuf(err_.rdbuf());
  }
  void TearDown() override {
    std::cerr.rdbuf(old_err_);
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  std::string Reported() const { return err_.str(); }

  fs::path dir_, previous_;
  std::ostringstream err_;
  std::streambuf* old_err_ = nullptr;
};

// Whether the process is gone for good: ended and reaped (a zombie still answers kill 0).
bool Gone_Within(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!(kill(pid, 0) != 0 && errno == ESRCH)) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}
}  // namespace

// Three seconds before the server reads its mailbox: the game waits for that first answer
// rather than giving the sound up after the usual two.
TEST_F(SoundStart, ASlowServerStillGetsItsFirstAnswerAllowance) {
  setenv("ORDNAX_TEST_SERVER_DELAY", "3", 1);
  const auto t0 = Clock::now();
  Init_SndSrv();
  Load_Sounds();
  const auto waited = Clock::now() - t0;
  Set_Volume(50, 75);
  Close_SndSrv();
  EXPECT_EQ(Reported(), "");
  EXPECT_GE(waited, 2900ms) << "the first answer came before the server was up";
  EXPECT_LT(waited, 5s);
  EXPECT_TRUE(Gone_Within(Sound_Process_Id(), 2000ms));
}

// After the goodbye code the server ends at once, while the game still shows its goodbye
// screen: nothing is left of it, not even a zombie.
TEST_F(SoundStart, TheServerIsReapedAsSoonAsItEnds) {
  setenv("ORDNAX_TEST_SERVER_DELAY", "0", 1);
  Init_SndSrv();
  Load_Sounds();
  Set_Volume(50, 75);
  const pid_t server = Sound_Process_Id();
  ASSERT_GT(server, 0);
  EXPECT_EQ(kill(server, 0), 0) << "running";
  Close_SndSrv();
  EXPECT_TRUE(Gone_Within(server, 2000ms));
  EXPECT_EQ(Reported(), "");
}
