// ordnax-headless [--seed N] [--out DIR] [--trace FILE] SCRIPT
// The game on a virtual clock, played by a script; see docs/headless.md.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/program.h"
#include "core/state.h"
#include "host/host_headless.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write fails, as on a full disk, instead of ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  Headless_Options options;
  std::string script_path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--seed" && has_value) {
      options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--out" && has_value) {
      options.out_dir = argv[++i];
    } else if (arg == "--trace" && has_value) {
      options.trace_file = argv[++i];
    } else if (script_path.empty() && !arg.empty() && arg[0] != '-') {
      script_path = arg;
    } else {
      script_path.clear();
      break;
    }
  }
  if (script_path.empty()) {
    std::fprintf(stderr, "usage: ordnax-headless [--seed N] [--out DIR] [--trace FILE] SCRIPT\n");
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
  return Headless_Run(options, Main_Program, Format_Game_State);
}
