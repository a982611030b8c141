// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu, the new-tournament screen and the options screen.
#pragma once

// Runs until "QUIT" is chosen. "START GAME" calls play_tournament, the program's tournament
// driver, which sits above the menus.
void Main_Menu(void (*play_tournament)());
// Players, dirt falls, initial cash, games; starts tournaments; saves on "BACK TO MAIN MENU".
void New_Tournament_Menu(void (*play_tournament)());
// Gravity, land, explosions, shoot speed, wind, volumes; saves and sends the volumes on leaving.
void Options_Menu();
