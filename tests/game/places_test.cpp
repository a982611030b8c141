// SPDX-License-Identifier: GPL-2.0-or-later
// Where the game's files live: the layout found from where the program is, the settings folder
// of an installed game, the run's own sound channel, the full-screen choice beside the settings.
// The play of an installed game in a window is tests/checks/check_installed_game.sh.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/file_io.h"
#include "host/full_screen_choice.h"
#include "host/mailbox.h"
#include "host/places.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* Installed_Data = "../../../share/games/ordnax/DATA";

// A scratch tree of its own, and the environment the places read, put back afterwards.
class Places : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(ORDNAX_TEST_RUNS) /
            ("Places." + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
      const char* value = getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", (root_ / "home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("XDG_RUNTIME_DIR", Made("runtime").c_str(), 1);
    chmod(Path("runtime").c_str(), 0700);  // as the session's own runtime folder is
    unsetenv("TMPDIR");
  }
  void TearDown() override {
    Forget_Places();
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    if (!HasFailure()) fs::remove_all(root_);
  }
  std::string Made(const std::string& folder) {
    fs::create_directories(root_ / folder);
    return (root_ / folder).string();
  }
  // A program folder prefix/lib/games/ordnax with the installed data beside it.
  std::string Installed() {
    Made("usr/share/games/ordnax/DATA/MISC");
    return Made("usr/lib/games/ordnax");
  }
  std::string Path(const std::string& below) const { return (root_ / below).string(); }
  static int Mode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }

  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
}  // namespace

TEST_F(Places, TheLayoutComesFromWhereTheProgramIs) {
  const struct {
    const char* what;
    std::vector<std::string> folders;  // made under the tree; the program is in "prog"
    const char* program;
    Layout layout;
    const char* data;    // below the tree
    const char* config;  // below the tree, or an absolute path
  } cases[] = {
      {"DATA beside the program", {"prog/DATA"}, "prog", Layout::Build_Tree, "prog/DATA", "prog/DATA/CONFIG"},
      {"script/play's run directory",
       {"prog/run/DATA"},
       "prog",
       Layout::Build_Tree,
       "prog/run/DATA",
       "prog/run/DATA/CONFIG"},
      {"beside it comes first",
       {"prog/DATA", "prog/run/DATA"},
       "prog",
       Layout::Build_Tree,
       "prog/DATA",
       "prog/DATA/CONFIG"},
      {"installed",
       {"usr/share/games/ordnax/DATA", "usr/lib/games/ordnax"},
       "usr/lib/games/ordnax",
       Layout::Installed,
       "usr/share/games/ordnax/DATA",
       "home/.config/ordnax"},
      {"the build tree before the prefix",
       {"usr/share/games/ordnax/DATA", "usr/lib/games/ordnax/run/DATA"},
       "usr/lib/games/ordnax",
       Layout::Build_Tree,
       "usr/lib/games/ordnax/run/DATA",
       "usr/lib/games/ordnax/run/DATA/CONFIG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ / "prog");
    fs::remove_all(root_ / "usr");
    for (const auto& folder : c.folders) Made(folder);
    std::string error;
    ASSERT_TRUE(Find_Places(Path(c.program), Installed_Data, error)) << error;
    EXPECT_EQ(Places_Layout(), c.layout);
    EXPECT_EQ(Data_Folder(), Path(c.data));
    EXPECT_EQ(Config_Folder(), Path(c.config));
    // The game's own names, as Host_Path hands them over.
    EXPECT_EQ(Place_Of("DATA/MISC/GRA.DAT"), Path(c.data) + "/MISC/GRA.DAT");
    EXPECT_EQ(Place_Of("DATA/CONFIG/ORDNAX.CFG"), Path(c.config) + "/ORDNAX.CFG");
    EXPECT_EQ(Full_Screen_File(), Path(c.config) + "/SCREEN.CFG");
    EXPECT_EQ(Place_Of("SNDSRV.DAT"), "") << "no channel before the sound starts";
    Forget_Places();
  }
}

TEST_F(Places, NoDataAnywhereNamesEveryPlaceLookedAtAndChangesNothing) {
  const std::string program = Made("usr/lib/games/ordnax");
  std::string error;
  EXPECT_FALSE(Find_Places(program, Installed_Data, error));
  EXPECT_EQ(error, "cannot find the game's data: no folder " + program + "/DATA, " + program + "/run/DATA, " +
                       Path("usr/share/games/ordnax/DATA"));
  EXPECT_EQ(Places_Layout(), Layout::Current_Directory);
  // A file where the folder should be is no data either.
  std::ofstream(program + "/DATA") << "not a folder";
  EXPECT_FALSE(Find_Places(program, Installed_Data, error));
  EXPECT_EQ(Place_Of("DATA/MISC/GRA.DAT"), "DATA/MISC/GRA.DAT");
  EXPECT_EQ(Place_Of("SNDSRV.MBX"), "SNDSRV.MBX");
  EXPECT_EQ(Full_Screen_File(), "");
}

TEST_F(Places, TheInstalledSettingsFolderFollowsXdgAndIsMadePrivate) {
  const std::string program = Installed();
  const struct {
    const char* xdg;  // nullptr: unset
    std::string config;
  } cases[] = {
      {nullptr, Path("home/.config/ordnax")},
      {"", Path("home/.config/ordnax")},
      {"relative/config", Path("home/.config/ordnax")},  // only an absolute one counts
      {"/placeholder", Path("xdg/deep/config/ordnax")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    fs::remove_all(root_ / "home");
    fs::remove_all(root_ / "xdg");
    if (!c.xdg)
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", std::string(c.xdg) == "/placeholder" ? Path("xdg/deep/config").c_str() : c.xdg, 1);
    std::string error;
    ASSERT_TRUE(Find_Places(program, Installed_Data, error)) << error;
    EXPECT_EQ(Config_Folder(), c.config);
    const std::string settings = Place_Of("DATA/CONFIG/ORDNAX.CFG");
    EXPECT_EQ(settings, c.config + "/ORDNAX.CFG");
    EXPECT_FALSE(fs::exists(c.config)) << "nothing is made before a save";
    ASSERT_TRUE(Prepare_Folder_For(settings, error)) << error;
    // Every folder made on the way is the user's alone; one that was there keeps its mode.
    for (fs::path p = c.config; p != root_; p = p.parent_path()) EXPECT_EQ(Mode(p), 0700) << p;
    Forget_Places();
  }
}

TEST_F(Places, AnInstalledGameWritesNothingUnderItsTreeAndSaysWhyASaveCannotBeMade) {
  std::string error;
  ASSERT_TRUE(Find_Places(Installed(), Installed_Data, error)) << error;
  EXPECT_FALSE(Prepare_Folder_For(Place_Of("DATA/MISC/GRA.DAT"), error));
  EXPECT_EQ(error, "the installed game's data is only read");
  // A file where the settings folder's parent should be: the reason is that one, by name.
  fs::create_directories(root_ / "home");
  std::ofstream(Path("home/.config")) << "in the way";
  EXPECT_FALSE(Prepare_Folder_For(Place_Of("DATA/CONFIG/ORDNAX.CFG"), error));
  EXPECT_EQ(error, "cannot make the folder " + Path("home/.config") + ": a file is in its place");
  EXPECT_EQ(Why_No_Place("SNDSRV.DAT"), "the sound channel is not open");
}

TEST_F(Places, EachRunHasASoundChannelOfItsOwnRemovedAtItsEnd) {
  const std::string program = Installed();
  const struct {
    const char* what;
    std::optional<std::string> runtime, tmpdir;
    std::string under;
  } cases[] = {
      {"the runtime directory", Path("runtime"), std::nullopt, Path("runtime")},
      {"a runtime directory that is not there", Path("gone"), Path("tmp"), Path("tmp")},
      {"a relative one is not used", std::string("runtime"), Path("tmp"), Path("tmp")},
      {"one others may write in is not used", Path("open"), Path("tmp"), Path("tmp")},
      {"neither set", std::nullopt, std::nullopt, "/tmp"},
  };
  Made("tmp");
  chmod(Made("open").c_str(), 0777);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.runtime)
      setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    if (c.tmpdir)
      setenv("TMPDIR", c.tmpdir->c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::string error;
    ASSERT_TRUE(Find_Places(program, Installed_Data, error)) << error;
    ASSERT_TRUE(Open_Sound_Channel(error)) << error;
    const std::string channel = Sound_Channel();
    EXPECT_EQ(fs::path(channel).parent_path(), fs::path(c.under));
    EXPECT_EQ(fs::path(channel).filename().string().rfind("ordnax-", 0), 0u) << channel;
    EXPECT_EQ(Mode(channel), 0700);
    EXPECT_EQ(Place_Of("SNDSRV.DAT"), channel + "/SNDSRV.DAT");
    EXPECT_EQ(Place_Of("SNDSRV.MBX"), channel + "/SNDSRV.MBX");
    EXPECT_EQ(Sound_Server_Arguments(), (std::vector<std::string>{"--channel", channel, "--data", Data_Folder()}));
    ASSERT_TRUE(Open_Sound_Channel(error));
    EXPECT_EQ(Sound_Channel(), channel) << "one channel a run";

    // A second game at the same time gets another.
    std::ofstream(channel + "/SNDSRV.MBX") << '\0';
    std::ofstream(channel + "/SNDSRV.DAT.new-1-0-abcdef") << "left by a write cut short";
    Close_Sound_Channel();
    EXPECT_FALSE(fs::exists(channel)) << "removed with its files";
    ASSERT_TRUE(Open_Sound_Channel(error));
    EXPECT_NE(Sound_Channel(), channel);
    Forget_Places();
  }
  // In the current directory, as the headless runner and the tests run, nothing changes.
  std::string error;
  EXPECT_TRUE(Open_Sound_Channel(error));
  EXPECT_EQ(Sound_Channel(), "");
  EXPECT_EQ(Place_Of("SNDSRV.DAT"), "SNDSRV.DAT");
  EXPECT_TRUE(Sound_Server_Arguments().empty());
}

TEST_F(Places, TheFullScreenChoiceIsKeptBesideTheSettings) {
  EXPECT_FALSE(Remembered_Full_Screen());
  Remember_Full_Screen(true);  // in the current directory: kept nowhere
  EXPECT_FALSE(fs::exists("DATA/CONFIG/SCREEN.CFG"));
  std::string error;
  ASSERT_TRUE(Find_Places(Installed(), Installed_Data, error)) << error;
  const std::string file = Path("home/.config/ordnax/SCREEN.CFG");
  EXPECT_FALSE(Remembered_Full_Screen());
  Remember_Full_Screen(true);
  EXPECT_TRUE(Remembered_Full_Screen());
  EXPECT_EQ(Mode(Path("home/.config/ordnax")), 0700);
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "fullscreen");
  Remember_Full_Screen(false);
  EXPECT_FALSE(Remembered_Full_Screen());
  std::ofstream(file) << "garbage";
  EXPECT_FALSE(Remembered_Full_Screen()) << "anything else is a window";
  EXPECT_FALSE(fs::exists(Path("home/.config/ordnax/ORDNAX.CFG"))) << "the settings record is not touched";
}

// A user the password database does not know, with no usable HOME: no settings folder, and the
// reason names the variable as it is, never an empty path. Needs root to become such a user.
TEST_F(Places, WithoutAnyHomeTheReasonSaysWhatHomeIs) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user without a home";
  const std::string program = Installed();
  const struct {
    const char* home;  // nullptr: unset
    const char* said;
  } cases[] = {
      {nullptr, "HOME is not set"},
      {"", "HOME is empty"},
      {"relative/home", "HOME is not a path from / (relative/home)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.home)
        setenv("HOME", c.home, 1);
      else
        unsetenv("HOME");
      std::string error;
      const bool ok = setresuid(4242, 4242, 4242) == 0 && getpwuid(4242) == nullptr &&
                      Find_Places(program, Installed_Data, error) && Config_Folder().empty() &&
                      Place_Of("DATA/CONFIG/ORDNAX.CFG").empty() &&
                      Why_No_Place("DATA/CONFIG/ORDNAX.CFG") ==
                          "there is no folder to keep it in: " + std::string(c.said) +
                              " and user 4242 has no home in the password database";
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// Someone who can write where the channel is moves it away and puts a folder of theirs in its
// place: the game's files still go into its own, and theirs is left as it was.
TEST_F(Places, AChannelMovedAwayKeepsTheGamesFilesAndOneInItsPlaceIsLeftAlone) {
  std::string error;
  ASSERT_TRUE(Find_Places(Installed(), Installed_Data, error)) << error;
  ASSERT_TRUE(Open_Sound_Channel(error)) << error;
  const std::string channel = Sound_Channel();
  fs::rename(channel, Path("moved"));
  fs::create_directory(channel);
  std::ofstream(channel + "/theirs") << "theirs";
  Mailbox mailbox;
  ASSERT_TRUE(mailbox.Create(Mailbox_File, Sound_Channel_Folder()));
  ASSERT_TRUE(Write_File_Replacing_At(Sound_Channel_Folder(), Command_File, "command\r\n", error)) << error;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Path("moved"))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"GAME.PID", "SNDSRV.DAT", "SNDSRV.MBX"}));
  mailbox.Close();
  Close_Sound_Channel();
  EXPECT_TRUE(fs::is_empty(Path("moved"))) << "ours emptied where it went";
  ASSERT_TRUE(fs::exists(channel + "/theirs"));
  EXPECT_EQ(std::distance(fs::directory_iterator(channel), fs::directory_iterator()), 1);

  // A runtime folder of another user's is not used either, whatever its mode.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(Path("runtime").c_str(), 4242, 4242), 0);
    setenv("TMPDIR", Made("tmp").c_str(), 1);
    ASSERT_TRUE(Open_Sound_Channel(error)) << error;
    EXPECT_EQ(fs::path(Sound_Channel()).parent_path(), fs::path(Path("tmp")));
  }
}

// A game killed outright leaves its channel; the next start clears every one of this user's
// whose game is gone, and only those.
TEST_F(Places, ChannelsOfGamesThatAreGoneAreClearedAtTheNextStart) {
  std::string error;
  ASSERT_TRUE(Find_Places(Installed(), Installed_Data, error)) << error;
  ASSERT_TRUE(Open_Sound_Channel(error)) << error;
  std::ifstream record_file(Sound_Channel() + "/GAME.PID");
  std::string pid, start;
  record_file >> pid >> start;
  ASSERT_EQ(pid, std::to_string(getpid()));
  Close_Sound_Channel();
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);

  const auto Channel = [&](const std::string& name, const std::optional<std::string>& record, int mode) {
    const std::string folder = Made("runtime/" + name);
    if (record) std::ofstream(folder + "/GAME.PID") << *record;
    std::ofstream(folder + "/SNDSRV.MBX") << '\0';
    chmod(folder.c_str(), static_cast<mode_t>(mode));
  };
  Channel("ordnax-Ended1", std::to_string(ended) + " " + start + "\n", 0700);
  Channel("ordnax-Reused", pid + " 1" + start + "\n", 0700);  // the id is another process's now
  Channel("ordnax-Alive1", pid + " " + start + "\n", 0700);
  Channel("ordnax-NoRec1", std::nullopt, 0700);  // a game that is just starting
  Channel("ordnax-Shared", std::to_string(ended) + " " + start + "\n", 0755);
  Channel("elsewhere", std::to_string(ended) + " " + start + "\n", 0700);
  fs::create_directory_symlink("elsewhere", Path("runtime/ordnax-Linked"));
  ASSERT_TRUE(Open_Sound_Channel(error)) << error;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(Path("runtime")))
    if (entry.path() != Sound_Channel()) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"elsewhere", "ordnax-Alive1", "ordnax-Linked", "ordnax-NoRec1",
                                            "ordnax-Shared"}));
  EXPECT_TRUE(fs::exists(Path("runtime/elsewhere/SNDSRV.MBX")));
}
