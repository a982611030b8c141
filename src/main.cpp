// SPDX-License-Identifier: GPL-2.0-or-later
// The game's entry: the command line, where the game's files are, the guests' server when the
// game hosts them, then the SDL host around the game's own main program.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "core/state.h"
#include "flow/program.h"
#include "host/command_line.h"
#include "host/host.h"
#include "host/host_sdl.h"
#include "host/places.h"
#include "host/recording.h"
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

// --resume: the last tournament's recording, to be played unseen up to where it was left. With
// none to take up the game starts as usual, saying why; false (refused) when it cannot be read.
bool Prepare_Resume() {
  const std::string path = Last_Recording_File();
  Host_Sdl_Replay resume;
  resume.virtual_clock = true;
  std::string refusal;
  if (path.empty() || access(path.c_str(), F_OK) != 0) {
    std::printf("ordnax: no tournament was left to resume; the game starts as usual\n");
    return true;
  }
  if (!Read_Recording(path, resume.recording, refusal)) {
    std::fprintf(stderr, "ordnax: %s\n", refusal.c_str());
    return false;
  }
  const std::optional<std::size_t> point = Resume_Point(resume.recording);
  if (!point) {
    std::printf("ordnax: the last tournament ended normally; the game starts as usual\n");
    return true;
  }
  resume.stop = *point;
  Run_Replay = std::move(resume);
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
  // Before any window: a recording that cannot be played is no game to open.
  if (!Run_Options.replay.empty()) {
    Host_Sdl_Replay replay;
    if (std::string refusal; !Read_Recording(Run_Options.replay, replay.recording, refusal)) {
      std::fprintf(stderr, "ordnax: %s\n", refusal.c_str());
      return 2;
    }
    replay.stop = replay.recording.lines.size();
    Run_Replay = std::move(replay);
  }
  // Before any window or sound server: without its data the game cannot start at all.
  if (std::string error; !Find_Places_Of_This_Program(error)) {
    std::fprintf(stderr, "ordnax: %s\n", error.c_str());
    return 1;
  }
  if (Run_Options.resume && !Prepare_Resume()) return 2;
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
