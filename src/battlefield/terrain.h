// SPDX-License-Identifier: GPL-2.0-or-later
// The landscape: painted straight onto the screen at the start of every round. From then on the
// screen is the terrain (land colour 2, sky 255).
#pragma once

// Paints a new random landscape of short straight segments with a flat 10-column pad under each
// tank, and sets TankX/TankY of players 1..NumPlayers, TanksAlive and the sky colour.
// Called by the round driver after Start_Round, once per round.
void Make_Terrain();
