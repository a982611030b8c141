// SPDX-License-Identifier: GPL-2.0-or-later
// Keyboard and mouse as the game reads them: typed characters one at a time for menus and the
// fire, weapon and quit keys; the held-key table KeyDown for aiming; and the mouse for picking
// targets.
#pragma once

#include <string>

// Scan codes the game looks at in KeyDown.
inline constexpr int Scan_Up = 72;
inline constexpr int Scan_Down = 80;
inline constexpr int Scan_Left = 75;
inline constexpr int Scan_Right = 77;

// "" when nothing is waiting, else the next typed character; keys without a character come as
// a zero byte and a code ("\0H" up, "\0P" down, "\0K" left, "\0M" right, "\0\x0F" Shift+Tab).
std::string Read_Key();
// Waits for any typed key and takes it; a key already waiting ends the wait at once.
std::string Wait_Key();
// A pause of the given real time that answers the keyboard at once: true as soon as `key` is
// typed; other keys typed meanwhile are taken and discarded.
bool Pause_Until_Key(double seconds, const std::string& key);
// Empties the typed-character queue, then sets KeyDown from the most recent key event only:
// a press and release both between two polls leaves KeyDown as it was.
void Poll_Keyboard();
// Lets go of the four arrows in KeyDown: a hand whose turn ends leaves none held for the next.
void Release_Held_Arrows();

int Reset_Mouse();  // -1 when a mouse is present, 0 otherwise
void Show_Mouse();
void Hide_Mouse();
int Get_Mouse_X();     // half-pixel units 0..639
int Get_Mouse_Y();     // pixels 0..199
int Get_Mouse_Left();  // 1 while the left button is down
void Limit_Mouse(int x_min, int y_min, int x_max, int y_max);
