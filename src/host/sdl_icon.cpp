// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sdl_icon.h"

#include "icons/window_icon.h"

void Set_Window_Icon(SDL_Window* window) {
  if (!window) return;
  // The surface only borrows the pixels; SDL copies them into the window's icon.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(Window_Icon_Rgba), Window_Icon_Size,
                                         Window_Icon_Size, 32, Window_Icon_Size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
