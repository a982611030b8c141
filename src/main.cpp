// The game's entry: the SDL host around the game's own main program.

#include <csignal>

#include "core/program.h"
#include "host/host.h"
#include "host/host_sdl.h"

int main() {
  // Past a file-size limit a write fails, as on a full disk, instead of ending the game.
  std::signal(SIGXFSZ, SIG_IGN);
  // A terminal's Ctrl+C, a hang-up or a kill end the game as closing the window does.
  Host_Sdl_End_On_Signals();
  if (!Host_Sdl_Start()) return 1;
  int status = 0;
  try {
    Main_Program();
  } catch (const Host_End_Request& end) {
    status = end.status;
  }
  Host_Sdl_Stop(status);
  return status;
}
