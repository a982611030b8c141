// sndsrv GAME_PID: the game's sound server. The game starts it from its own directory with its
// process id, and commands it through SNDSRV.MBX and SNDSRV.DAT there.
#include <cstdio>

#include "sndsrv/server.h"

int main(int argc, char** argv) {
  const auto game = argc == 2 ? Parse_Game_Pid(argv[1]) : std::nullopt;
  if (!game) {
    std::fprintf(stderr, "usage: sndsrv GAME_PID\n");
    return 2;
  }
  return Run_Sound_Server(*game);
}
