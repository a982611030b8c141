// SPDX-License-Identifier: GPL-2.0-or-later
// The tanks: their images (DATA\MISC\GRA.DAT), drawing, shield rings and barrel geometry.
#pragma once

#include "core/state.h"

inline constexpr const char* Tank_File = "DATA\\MISC\\GRA.DAT";

// Fills TankSprite: for looks 1..4 an image block and a mask block of 52 words each. Called once
// by the start-up sequence; a missing, short or damaged file ends the program with a message
// naming it.
void Load_Graphics();

// Draws one tank as every part of the game does: its mask with And, then its image with Xor, at
// (TankX, TankY). No shield, no check of TankModel.
void Draw_Tank(int player);
// Draws every living tank of players 1..NumPlayers, in player order, with its shield ring.
void Draw_Tanks();
// Draws the ring of one tank on the sky pixels of its 60 ring points (nothing at strength 0).
void Draw_Shield(int player);
// Ring point k (0..59, at k * 6 degrees) of a player's shield, as every part of the game
// computes it: shield drawing, the shell's own-shield pass-through, shield hits.
void Shield_Ring_Point(int player, int k, int& x, int& y);

// The barrel's pivot for a player's look: (TankX+5, TankY+3) for looks 1 and 3, (TankX+6,
// TankY+3) for looks 2 and 4, (0, 0) for any other value.
void Barrel_Pivot(int player, int& px, int& py);
// The launch point of the current player's shot: 7 pixels from the pivot along the barrel.
void Get_Barrel_Tip(Integer& x, Integer& y);
// Removes the current player's aiming barrel (a sky line over it) and redraws that tank.
void Erase_Barrel();
