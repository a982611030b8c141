// The main menu, the new-tournament screen and the options screen.
#pragma once

// Runs until "QUIT" is chosen.
void Main_Menu();
// Players, dirt falls, initial cash, games; starts tournaments; saves on "BACK TO MAIN MENU".
void New_Tournament_Menu();
// Gravity, land, explosions, shoot speed, wind, volumes; saves and sends the volumes on leaving.
void Options_Menu();
