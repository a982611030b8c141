// SPDX-License-Identifier: GPL-2.0-or-later
// The window's guests, until the network serves them: none.
#include "host/host.h"

std::vector<int> Host_Guests() { return {}; }
double Host_Guest_Away_Seconds(int) { return 0; }
void Host_Guest_Listen(int) {}
std::string Host_Guest_Read_Key(int) { return ""; }
int Host_Guest_Poll_Keyboard(int) { return -1; }
int Host_Guest_Mouse_X(int) { return 320; }
int Host_Guest_Mouse_Y(int) { return 100; }
bool Host_Guest_Mouse_Left(int) { return false; }
void Host_Guest_Seat(int, int, const std::string&) {}
void Host_Waiting_For(const std::string&) {}
