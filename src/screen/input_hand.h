// The questions the input layer asks at each read of the keyboard and the mouse: whether a
// computer player's hand is at the keys, and what it presses. The computer players answer them
// (ai/computer.cpp); the input layer only declares what it asks, so it depends on nothing above
// it. Each returns at once and does nothing while a person plays.
#pragma once

#include <string>

// True while a computer answers typed-key reads: in its turn's aiming pass, in its target
// prompt, in its visit to the shop.
bool Computer_At_Keyboard();
// The key the computer types in place of `keyboard_key`, what the keyboard itself gave: Esc
// from the keyboard is passed on (it leaves the round), any other key is dropped.
std::string Computer_Read_Key(const std::string& keyboard_key);
// True when the round loop's keyboard poll belongs to a computer (it is the current player).
bool Computer_At_Poll();
// The computer's pass of the aiming loop: on a turn's first pass it chooses its shot; then it
// sets the arrows it holds in KeyDown, and the key it will type at this pass's read.
void Computer_Poll_Keyboard();

// True while a computer's target prompt owns the mouse.
bool Computer_At_Mouse();
// Show_Mouse(true) and Hide_Mouse() as the prompt calls them: a prompt begins or ends.
void Computer_Mouse_Shown(bool visible);
// The prompt's confinement, which the computer's hand keeps to like the mouse does.
void Computer_Mouse_Limit(int x_min, int y_min, int x_max, int y_max);
int Computer_Mouse_X();
int Computer_Mouse_Y();
// One pass of the prompt's wait: the hand moves the cursor a step nearer its target, and the
// button is down (1) once it is there.
int Computer_Mouse_Left();
