// SPDX-License-Identifier: GPL-2.0-or-later
#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/state.h"
#include "flow/program.h"
#include "host/console_grid.h"
#include "host/host.h"
#include "host/host_headless.h"
#include "seats/seats.h"

namespace fs = std::filesystem;

namespace {
// Every passing test takes its directory away (one run of the tests would leave about two
// hundred otherwise); a failing one keeps it.
class Remove_Passed_Runs : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (info.result()->Failed()) return;
    const fs::path root = ORDNAX_TEST_RUNS;
    fs::path dir = Test_Run_Dir();
    // The error_code overload keeps a failed removal from throwing out of the listener.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    // A parameterised test's name holds slashes: the folders they made go too, once empty.
    for (dir = dir.parent_path(); dir != root && dir.string().size() > root.string().size(); dir = dir.parent_path())
      if (!fs::remove(dir, ignored)) break;
  }
};

// The initialiser runs during static initialisation, so the listener is in place before the tests
// start. The listener list takes ownership of the raw pointer and deletes it.
const bool Removal_Registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Remove_Passed_Runs);
  return true;
}();
}  // namespace

// Works only while a test is current: outside one, current_test_info() returns null.
std::string Test_Run_Dir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(ORDNAX_TEST_RUNS) + "/" + info->test_suite_name() + "." + info->name();
}

// A file that cannot be opened reads as an empty string, with no error. Binary mode keeps its
// bytes unchanged.
std::string Game_Run::Read(const std::string& name) const {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {
// The working directory belongs to the whole process, so two runs must not overlap in time. The
// screen contents are copied into the result, so a later run cannot change them.
Game_Run Run_In(const std::string& dir, const Headless_Options& options, void (*entry)()) {
  Game_Run run;
  run.dir = dir;
  const fs::path previous = fs::current_path();
  fs::current_path(run.dir);
  Install_Seat_Hands();  // as the runner's entry does
  run.status = Headless_Run(options, entry ? entry : Main_Program, Format_Game_State);
  fs::current_path(previous);

  const Console_Grid& console = Headless_Console();
  std::istringstream text(console.Text()), attrs(console.Attributes());
  for (std::string line; std::getline(text, line);) run.console.push_back(line);
  for (std::string line; std::getline(attrs, line);) run.attrs.push_back(line);
  run.frame.assign(Host_Frame(), Host_Frame() + 64000);
  run.palette.assign(Host_Palette(), Host_Palette() + 768);
  run.virtual_seconds = Headless_Virtual_Seconds();
  return run;
}

// Clears first because a failed test leaves its directory behind, and old outputs could pass for
// new ones.
void Fresh_Dir(const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(ORDNAX_DATA_DIR, dir + "/DATA", fs::copy_options::recursive);
}
}  // namespace

Game_Run Run_Game(const std::string& script, void (*entry)(), void (*prepare)(const std::string&), std::uint32_t seed) {
  const std::string dir = Test_Run_Dir();
  Fresh_Dir(dir);
  if (prepare) prepare(dir);
  Headless_Options options;
  options.seed = seed;
  // Relative to the run's directory, which Run_In enters before the game starts, so Read finds the
  // trace there.
  options.out_dir = ".";
  options.trace_file = "trace.txt";
  options.script = script;
  return Run_In(dir, options, entry);
}

Game_Run Run_Game_With(const Headless_Options& options, const std::string& name, bool fresh,
                       void (*prepare)(const std::string& dir)) {
  // Lies inside the test's own directory, so a later Run_Game in the same test wipes it.
  const std::string dir = Test_Run_Dir() + "/" + name;
  if (fresh) Fresh_Dir(dir);
  if (fresh && prepare) prepare(dir);
  return Run_In(dir, options, nullptr);
}

// The "=" is part of the match: for "Wind" five characters are compared, so "WindChanges=0" is
// passed over and "Wind=3" gives "3". The first match wins.
std::string State_Value(const std::string& state_text, const std::string& name) {
  std::istringstream in(state_text);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, name.size() + 1, name + "=") == 0) return line.substr(name.size() + 1);
  return "<missing " + name + ">";
}

std::string Keys(const std::string& name, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "key " + name + "\n";
  return out;
}

// An empty line inside the text is kept, but a final line end adds none: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}
