// SPDX-License-Identifier: GPL-2.0-or-later
// sndsrv GAME_PID [--channel DIR] [--data DIR]: the game's sound server. The game starts it
// from its own directory with its process id, and commands it through SNDSRV.MBX and
// SNDSRV.DAT in the run's channel folder DIR (the current directory when not given); the
// sounds and music come from the game's data tree (DATA in the current directory when not
// given).
#include <cstdio>

#include "sndsrv/server.h"

int main(int argc, char** argv) {
  pid_t game = 0;
  const auto places = Parse_Server_Arguments(argc, argv, game);
  if (!places) {
    std::fprintf(stderr, "usage: sndsrv GAME_PID [--channel DIR] [--data DIR]\n");
    return 2;
  }
  return Run_Sound_Server(game, *places);
}
