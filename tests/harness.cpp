/*
 * Plays the game headless in a fresh folder named after the running test, then gathers what it
 * left: its status, the console's text and attributes, the frame, the palette and the virtual
 * time. Run_Game does this in one call, while the files stay on disk for the returned run's Read.
 * The other functions are text helpers that build key scripts and take saved text apart.
 */
#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/program.h"
#include "core/state.h"
#include "host/console_grid.h"
#include "host/host.h"
#include "host/host_headless.h"

namespace fs = std::filesystem;

std::string Game_Run::Read(const std::string& name) const {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Works only inside a running test, whose name makes the folder; a second call in the same test
// wipes the first one's files.
Game_Run Run_Game(const std::string& script, void (*entry)(), void (*prepare)(const std::string&), std::uint32_t seed) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  Game_Run run;
  run.dir = std::string(ORDNAX_TEST_RUNS) + "/" + info->test_suite_name() + "." + info->name();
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

// The name is matched with its "=", so "AB" finds "AB=7" and gives "7" but passes over "ABC=9";
// the first match wins.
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
