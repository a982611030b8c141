// SPDX-License-Identifier: GPL-2.0-or-later
// The credits screen and the goodbye screen at the end of the game.
#pragma once

// The game's credit line, on the credits, the menus and the name entry.
inline constexpr const char* Byline_Text = "BY THE ORDNAX TEAM";

// The title, version and byline at the top of the main menu, the new-tournament screen and the
// name entry.
void Draw_Heading();

// "READ THIS!" in the main menu; returns on any key.
void Show_Credits();
// After "QUIT": closes the sound server, says goodbye on the text console, and ends the game on
// any key.
[[noreturn]] void Show_Exit_Screen();
