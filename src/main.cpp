// SPDX-License-Identifier: GPL-2.0-or-later
// The game's entry: the command line, where the game's files are, the guests' server when the
// game hosts them, then the SDL host around the game's own main program.

#include <csignal>
#include <cstdio>
#include <string>

#include "core/state.h"
#include "flow/program.h"
#include "host/command_line.h"
#include "host/host.h"
#include "host/host_sdl.h"
#include "host/places.h"
#include "host/remote.h"
#include "seats/seats.h"
#include "sndsrv/module_wav.h"

namespace {
// Starts the guests' server for --host and prints the link for them; false, with why on
// standard error, when it cannot listen.
bool Start_Hosting(const Host_Address& host) {
  Remote_Options options;
  options.address = host.address;
  options.port = host.port;
  options.web_dir = Web_Folder();
  options.data_dir = Data_Folder();
  options.render_music = Render_Module_Wav;
  std::string url, error;
  if (!Remote_Start(options, url, error)) {
    std::fprintf(stderr, "ordnax: %s\n", error.c_str());
    return false;
  }
  std::printf("join: %s\n", url.c_str());
  std::fflush(stdout);
  return true;
}

// The guests' server ends with the game, however it ends.
struct Hosting_Ends {
  ~Hosting_Ends() { Remote_Stop(); }
};
}  // namespace

int main(int argc, char** argv) {
  Run_Options = Parse_Game_Options(argc, argv);
  switch (Run_Options.action) {
    case Game_Options::Action::Help: std::fputs(Game_Help, stdout); return 0;
    case Game_Options::Action::Version:
      Assign_Defaults();  // the version the start-up log shows is one of the game's start values
      std::printf("Ordnax %s\n", VersionText.c_str());
      return 0;
    case Game_Options::Action::Refuse: std::fprintf(stderr, "%s\n", Run_Options.refusal.c_str()); return 2;
    case Game_Options::Action::Play: break;
  }
  // Before any window or sound server: without its data the game cannot start at all.
  if (std::string error; !Find_Places_Of_This_Program(error)) {
    std::fprintf(stderr, "ordnax: %s\n", error.c_str());
    return 1;
  }
  // Before any window too: a game that was asked to host and cannot is no game to open.
  const Hosting_Ends hosting_ends;
  if (Run_Options.host && !Start_Hosting(*Run_Options.host)) return 1;
  // Past a file-size limit a write fails, as on a full disk, instead of ending the game.
  std::signal(SIGXFSZ, SIG_IGN);
  // A terminal's Ctrl+C, a hang-up or a kill end the game as closing the window does.
  Host_Sdl_End_On_Signals();
  if (!Host_Sdl_Start()) return 1;
  Install_Seat_Hands();
  int status = 0;
  try {
    Main_Program();
  } catch (const Host_End_Request& end) {
    status = end.status;
  }
  Host_Sdl_Stop(status);
  return status;
}
