// SPDX-License-Identifier: GPL-2.0-or-later
// The label of the player whose turn it is, at the top left of the battlefield: drawn with the
// status bar, and lifted off the field while a shot or the preview's probe is under way.
#pragma once

// "PLAYER n" at (0, 0) and the player's name at (0, 10), in a colour (255 erases them).
void Draw_Player_Label(int colour);
