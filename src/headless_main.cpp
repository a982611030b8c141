// SPDX-License-Identifier: GPL-2.0-or-later
// ordnax-headless [--seed N] [--out DIR] [--trace FILE] [--last FILE [--resume]] SCRIPT
// The game on a virtual clock, played by a script; see docs/headless.md.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/state.h"
#include "flow/program.h"
#include "host/command_line.h"
#include "host/host_headless.h"
#include "seats/seats.h"

namespace {
// Turns the arguments into a Headless_Options, reads the script into memory and passes the options
// to Headless_Run with the game's main program and the state formatter. A refused argument or a
// script that cannot be opened ends the run earlier, with a line on standard error and exit status
// 2. Past that point the exit status is the one Headless_Run returns.
constexpr const char* Usage =
    "usage: ordnax-headless [--seed N] [--out DIR] [--trace FILE] [--last FILE [--resume]] SCRIPT";

int Refuse(const std::string& why) {
  std::fprintf(stderr, "ordnax-headless: %s (%s)\n", why.c_str(), Usage);
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails, as on a full disk, instead of ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  Headless_Options options;
  std::string script_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Acts at once, so wrong arguments after it are not looked at, while a wrong one before it has
    // already been refused.
    if (arg == "--help") {
      std::printf("%s\nRuns the game in the current directory, which holds DATA; see docs/headless.md.\n", Usage);
      return 0;
    }
    if (arg == "--resume") {
      options.resume = true;
      continue;
    }
    if (arg == "--seed" || arg == "--out" || arg == "--trace" || arg == "--last") {
      if (i + 1 >= argc) return Refuse(arg + " needs a value");
      // The next argument is taken whatever it looks like: "--out --resume" sets out_dir to
      // "--resume" and leaves resume off.
      const std::string value = argv[++i];
      if (arg == "--seed") {
        // The bound makes the cast below lossless: 4294967296 is refused instead of wrapping to 0.
        // An empty value is refused here too.
        const auto seed = Parse_Number(value, UINT32_MAX);
        if (!seed) return Refuse("--seed takes a whole number from 0 to 4294967295, not \"" + value + "\"");
        options.seed = static_cast<std::uint32_t>(*seed);
      } else if (value.empty()) {
        return Refuse(arg + " needs a value");
      } else {
        (arg == "--out" ? options.out_dir : arg == "--trace" ? options.trace_file : options.last_recording) = value;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return Refuse("unknown option " + arg);
    } else if (arg.empty()) {
      return Refuse("an empty script name");
    } else if (!script_path.empty()) {
      return Refuse("one script only, not " + script_path + " and " + arg);
    } else {
      script_path = arg;
    }
  }
  // Checked after the loop, so --resume may stand before or after --last.
  if (options.resume && options.last_recording.empty()) return Refuse("--resume takes up the file of --last");
  if (script_path.empty()) {
    std::fprintf(stderr, "%s\n", Usage);
    return 2;
  }
  std::ifstream in(script_path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ordnax-headless: cannot read %s\n", script_path.c_str());
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  options.script = text.str();
  options.script_name = script_path;
  Install_Seat_Hands();
  return Headless_Run(options, Main_Program, Format_Game_State);
}
