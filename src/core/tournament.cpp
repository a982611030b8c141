/*
 * Runs a whole tournament: it resets names, cash and inventories, then plays the rounds in order,
 * each with its own music and terrain. The winner screen follows only when no round was quit.
 */
#include "core/tournament.h"

#include <string>

#include "battlefield/round.h"
#include "battlefield/terrain.h"
#include "core/numeric.h"
#include "core/state.h"
#include "screen/graphics.h"
#include "screens/score_table.h"
#include "sound/sound.h"

void Play_Tournament() {
  Clear_Screen();
  // Until players can type their names, they play as PLAYER 1, PLAYER 2, ...
  for (int p = 1; p <= NumPlayers; ++p) PlayerName(p) = "PLAYER" + Number_Text(p);
  for (int p = 1; p <= NumPlayers; ++p) {
    Cash(p) = InitialCash;
    for (int w = 1; w <= WeaponCount; ++w) Inventory(p, w) = 0;
  }
  MusicTrack = 1;
  for (GameNumber = 1; GameNumber <= NumGames; ++GameNumber) {
    Clear_Screen();
    // Advanced before playing, so round one gets track 2; with three tracks the order is 2, 3, 1.
    MusicTrack = static_cast<Integer>(MusicTrack + 1);
    if (MusicTrack > MusicTrackCount) MusicTrack = 1;
    Stop_Music();
    Play_Music("DATA\\MUSIC\\MUS" + Trimmed(Number_Text(MusicTrack)) + ".MOD");
    Start_Round();
    Make_Terrain();
    Play_Round();
    if (QuitFlag == 1) {
      // Cleared so the next tournament doesn't stop after its first round.
      QuitFlag = 0;
      return;
    }
  }
  Show_Tournament_Winner();
}
