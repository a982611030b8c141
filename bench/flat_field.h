// SPDX-License-Identifier: GPL-2.0-or-later
// The field the SDL benchmarks shoot over: flat land from row 150, two tanks at its ends, the
// status bar, player 1 aiming at the given angle and power. Needs DATA in the current
// directory (bench/run's scratch directories hold it).
#pragma once

#include "battlefield/status_bar.h"
#include "battlefield/tanks.h"
#include "core/state.h"
#include "screen/font.h"
#include "screen/graphics.h"

inline void Flat_Field(int angle, int power) {
  Assign_Defaults();
  DelayCount = 1000000;
  Set_Graphics_Mode();
  Load_Graphics();
  Load_Font();
  Set_Palette(Colour_Sky, SkyColour);
  Fill_Box(0, 0, 319, 199, Colour_Sky);
  Fill_Box(0, 150, 319, 178, Colour_Land);
  NumPlayers = 2;
  TanksAlive = 2;
  for (int p = 1; p <= 2; ++p) {
    TankModel(p) = 1;
    TankY(p) = 140;
    PlayerName(p) = p == 1 ? "ONE" : "TWO";
  }
  TankX(1) = 20;
  TankX(2) = 290;
  CurrentPlayer = 1;
  Wind = 0;
  TankAngle(1) = static_cast<Integer>(angle);
  TankPower(1) = static_cast<Integer>(power);
  Draw_Tanks();
  Draw_Status_Bar();
  Draw_Aim();
}
