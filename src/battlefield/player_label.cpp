// SPDX-License-Identifier: GPL-2.0-or-later
#include "battlefield/player_label.h"

#include <string>

#include "core/numeric.h"
#include "core/state.h"
#include "screen/font.h"

// Draws CurrentPlayer's number and name; the blank in "PLAYER 3" comes from Number_Text itself.
void Draw_Player_Label(int colour) {
  Draw_Text("PLAYER" + Number_Text(CurrentPlayer), 0, 0, colour);
  Draw_Text(PlayerName(CurrentPlayer), 0, 10, colour);
}
