// SPDX-License-Identifier: GPL-2.0-or-later
// The sound client on the SDL host with a real server process: the `sndsrv` beside this test
// program is a stand-in that waits ORDNAX_TEST_SERVER_DELAY seconds and then becomes the real
// server, so a slow start can be staged.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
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

namespace {
std::string Music_Command(const std::string& module) { return module + "\r\n 1 \r\n 1 \r\n 1 \r\n 0 \r\n"; }
std::string Command_File_Now() {
  std::ifstream in(Command_File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
int Lines_Of(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
}  // namespace

// A server stopped across a round start costs one wait and one line; once it answers again
// the next round's music goes to it.
TEST_F(SoundStart, AServerThatAnswersAgainIsUsedAgain) {
  setenv("ORDNAX_TEST_SERVER_DELAY", "0", 1);
  fs::copy(fs::path(ORDNAX_DATA_DIR) / "MUSIC", "DATA/MUSIC");
  Init_SndSrv();
  Load_Sounds();
  Set_Volume(50, 75);
  const pid_t server = Sound_Process_Id();
  ASSERT_EQ(kill(server, SIGSTOP), 0);
  auto t0 = Clock::now();
  Play_Music("DATA\\MUSIC\\MUS1.MOD");
  EXPECT_GE(Clock::now() - t0, 1900ms) << "the usual allowance";
  EXPECT_EQ(Reported(), "ordnax: the sound server does not answer; the game goes on without sound until it does.\n");
  t0 = Clock::now();
  Play_Music("DATA\\MUSIC\\MUS2.MOD");  // still stopped: nothing sent, no wait
  EXPECT_LT(Clock::now() - t0, 100ms);
  EXPECT_EQ(Command_File_Now(), Music_Command("DATA\\MUSIC\\MUS1.MOD"));
  ASSERT_EQ(kill(server, SIGCONT), 0);
  std::this_thread::sleep_for(300ms);
  t0 = Clock::now();
  Play_Music("DATA\\MUSIC\\MUS3.MOD");
  EXPECT_LT(Clock::now() - t0, 1s);
  EXPECT_EQ(Command_File_Now(), Music_Command("DATA\\MUSIC\\MUS3.MOD"));
  EXPECT_EQ(Host_Mailbox_Read(), 0) << "taken by the server";
  EXPECT_EQ(Sound_Process_Id(), server) << "the same server";
  EXPECT_EQ(Lines_Of(Reported()), 1) << Reported();
  Close_SndSrv();
  EXPECT_TRUE(Gone_Within(server, 2000ms));
}

// A server killed is not waited for; the next round's music starts another, once, with one
// line, and it is told the effects and the volumes before the music.
TEST_F(SoundStart, AServerThatEndedIsStartedAgainAtTheNextRound) {
  setenv("ORDNAX_TEST_SERVER_DELAY", "0", 1);
  fs::copy(fs::path(ORDNAX_DATA_DIR) / "MUSIC", "DATA/MUSIC");
  Init_SndSrv();
  Load_Sounds();
  Set_Volume(50, 75);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const pid_t server = Sound_Process_Id();
    ASSERT_EQ(kill(server, SIGKILL), 0);
    ASSERT_TRUE(Gone_Within(server, 2000ms));
    auto t0 = Clock::now();
    Play_Sound(Sound_Id::Boom_1);
    Stop_Music();
    Stop_Music();
    EXPECT_LT(Clock::now() - t0, 200ms) << "no wait for a server that is gone";
    EXPECT_EQ(Lines_Of(Reported()), round - 1);
    t0 = Clock::now();
    Play_Music("DATA\\MUSIC\\MUS2.MOD");
    EXPECT_LT(Clock::now() - t0, 4s);
    EXPECT_EQ(Lines_Of(Reported()), round);
    EXPECT_NE(Reported().find("ordnax: the sound server had ended; it is started again.\n"), std::string::npos);
    EXPECT_NE(Sound_Process_Id(), server);
    EXPECT_EQ(kill(Sound_Process_Id(), 0), 0) << "running";
    EXPECT_EQ(Command_File_Now(), Music_Command("DATA\\MUSIC\\MUS2.MOD"));
    EXPECT_EQ(Host_Mailbox_Read(), 0) << "taken by the new server";
  }
  const pid_t last = Sound_Process_Id();
  Close_SndSrv();
  EXPECT_TRUE(Gone_Within(last, 2000ms));
}
