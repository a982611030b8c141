// SPDX-License-Identifier: GPL-2.0-or-later
#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow/program.h"
#include "core/state.h"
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
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    // A parameterised test's name holds slashes: the folders they made go too, once empty.
    for (dir = dir.parent_path(); dir != root && dir.string().size() > root.string().size(); dir = dir.parent_path())
      if (!fs::remove(dir, ignored)) break;
  }
};

const bool Removal_Registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Remove_Passed_Runs);
  return true;
}();
}  // namespace

std::string Test_Run_Dir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(ORDNAX_TEST_RUNS) + "/" + info->test_suite_name() + "." + info->name();
}

std::string Game_Run::Read(const std::string& name) const {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Game_Run Run_Game(const std::string& script, void (*entry)(), void (*prepare)(const std::string&), std::uint32_t seed) {
  Game_Run run;
  run.dir = Test_Run_Dir();
  fs::remove_all(run.dir);
  fs::create_directories(run.dir);
  fs::copy(ORDNAX_DATA_DIR, run.dir + "/DATA", fs::copy_options::recursive);
  if (prepare) prepare(run.dir);

  const fs::path previous = fs::current_path();
  fs::current_path(run.dir);
  Headless_Options options;
  options.seed = seed;
  options.out_dir = ".";
  options.trace_file = "trace.txt";
  options.script = script;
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}
