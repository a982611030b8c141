// The main menu, the new-tournament screen and the options screen.
#pragma once

// The game's credit line on the menus and the name entry.
inline constexpr const char* Byline_Text = "BY THE ORDNAX TEAM";

// The title, version and byline at the top of the main menu, the new-tournament screen and the
// name entry.
void Draw_Heading();
// Runs until "QUIT" is chosen.
void Main_Menu();
// Players, dirt falls, initial cash, games; starts tournaments; saves on "BACK TO MAIN MENU".
void New_Tournament_Menu();
// Gravity, land, explosions, shoot speed, wind, volumes; saves and sends the volumes on leaving.
void Options_Menu();
