// SPDX-License-Identifier: GPL-2.0-or-later
// The window's icon: the game's own, the picture the desktop shows for it (packaging/icons).
#pragma once

#include <SDL.h>

// Called by Host_Sdl_Start once the window is open. A failure costs only the icon.
void Set_Window_Icon(SDL_Window* window);
