// SPDX-License-Identifier: GPL-2.0-or-later
// The battlefield the tests play on: the ground every such test starts from, the flat field of
// the end-to-end tests of the weapons (the shipped tank looks standing on land from row 150 to
// the status bar), and helpers to script the mouse and read what a run left.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/numeric.h"
#include "core/state.h"
#include "harness.h"
#include "host/host.h"
#include "screen/font.h"
#include "screen/graphics.h"
#include "sound/sound.h"

namespace field {
inline constexpr int Land_Top = 150;
inline constexpr int No_Land = 179;  // a land top below the battlefield: sky all the way down

// The ground: the game's defaults in graphics mode, sky over rows 0..178, land from land_top
// down to row 178, and the empty status bar panel below. No tank is drawn.
inline void Ground(int land_top = Land_Top) {
  Assign_Defaults();
  Set_Graphics_Mode();
  Fill_Box(0, 0, 319, 178, Colour_Sky);
  if (land_top <= 178) Fill_Box(0, land_top, 319, 178, Colour_Land);
  Draw_Panel(0, 179, 319, 199);
}

// Tank i at (x, y), look 1, drawn.
inline void Place(int i, int x, int y) {
  TankX(i) = static_cast<Integer>(x);
  TankY(i) = static_cast<Integer>(y);
  TankModel(i) = 1;
  Draw_Tank(i);
}

// The ground with the shipped tank looks, the font and the sky colour loaded, and `players`
// tanks on the land, 90 pixels apart from x = 20; player 1 to play, no wind, the generator
// seeded, the status bar drawn. The sound client is started, so every effect shows in the
// run's trace. Runs inside Run_Game or Run_Body (it loads DATA).
inline void Flat(int players, std::uint32_t seed = 1) {
  Ground();
  Load_Graphics();
  Load_Font();
  Set_Palette(Colour_Sky, SkyColour);
  Init_SndSrv();
  Randomize(seed);
  NumPlayers = static_cast<Integer>(players);
  TanksAlive = static_cast<Integer>(players);
  CurrentPlayer = 1;
  WindChanges = 0;
  Wind = 0;
  WeaponCount = 19;
  for (int p = 1; p <= 8; ++p) {
    PlayerName(p) = "P" + std::to_string(p);
    TankModel(p) = p <= players ? 1 : -1;
    TankPower(p) = 10;
    TankAngle(p) = 0;
    TankX(p) = static_cast<Integer>(20 + (p - 1) * 90);
    TankY(p) = 140;
  }
  for (int w = 1; w <= 19; ++w) WeaponName(w) = "W" + std::to_string(w);
  Draw_Tanks();
  Draw_Status_Bar();
}

// Player 1 starts the round's first turn with `units` of a weapon chosen.
inline void Arm(int weapon, int units = 1) {
  Inventory(1, weapon) = static_cast<Integer>(units);
  ChosenWeapon(1) = static_cast<Integer>(weapon);
}

// Script lines that move the mouse onto a screen point and click there.
inline std::string Click(int column, int row) {
  return "mouse " + std::to_string(2 * column) + " " + std::to_string(row) + "\nclick\n";
}

// The times a run played a sound, counted in its trace (each code goes to the server Code_Writes times).
inline int Sounds(const Game_Run& run, Sound_Id sound) {
  const std::string trace = run.Read("trace.txt"), line = "mailbox " + std::to_string(Effect_Code(sound));
  std::istringstream in(trace);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += l == line;
  return n / Code_Writes;
}
inline int Booms(const Game_Run& run) {
  return Sounds(run, Sound_Id::Boom_1) + Sounds(run, Sound_Id::Boom_2) + Sounds(run, Sound_Id::Boom_3) +
         Sounds(run, Sound_Id::Boom_4);
}

// A state file's value as a number.
inline int Value(const Game_Run& run, const std::string& file, const std::string& name) {
  return std::stoi(State_Value(run.Read(file), name));
}

// The frame as it is now.
inline std::vector<std::uint8_t> Frame() { return std::vector<std::uint8_t>(Host_Frame(), Host_Frame() + 64000); }

// The frame of a `dump` file.
inline std::vector<std::uint8_t> Dumped_Frame(const Game_Run& run, const std::string& file) {
  const std::string bytes = run.Read(file);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 64000));
}
}  // namespace field
