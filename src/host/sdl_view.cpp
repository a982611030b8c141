// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's view geometry, pure functions its tests call directly: the letterboxed
// rectangle of the picture in the window's surface, and the exact mapping between its pixels
// and mouse units both ways.

#include <algorithm>
#include <cmath>

#include "host/sdl_internal.h"

namespace sdl_host {

View Compute_View(int ow, int oh, Aspect aspect) {
  // 4:3 is how the 320 x 200 picture looked on a monitor; Square keeps its pixels square (8:5).
  const int num = aspect == Aspect::Four_Three ? 4 : 8, den = aspect == Aspect::Four_Three ? 3 : 5;
  View v{};
  if (static_cast<long long>(ow) * den >= static_cast<long long>(oh) * num) {
    v.h = oh;
    v.w = static_cast<int>((static_cast<long long>(oh) * num + den / 2) / den);
  } else {
    v.w = ow;
    v.h = static_cast<int>((static_cast<long long>(ow) * den + num / 2) / num);
  }
  v.w = std::max(v.w, 1);
  v.h = std::max(v.h, 1);
  v.x = (ow - v.w) / 2;
  v.y = (oh - v.h) / 2;
  return v;
}

void Output_To_Mouse(const View& v, double ox, double oy, int& mx, int& my) {
  // The centre of the output pixel decides which mouse unit it lies in.
  mx = static_cast<int>(std::floor((ox + 0.5 - v.x) * 640.0 / v.w));
  my = static_cast<int>(std::floor((oy + 0.5 - v.y) * 200.0 / v.h));
  mx = std::clamp(mx, 0, 639);
  my = std::clamp(my, 0, 199);
}

SDL_Rect Mouse_To_Output_Rect(const View& v, int x0, int y0, int x1, int y1) {
  x0 = std::clamp(x0, 0, 639);
  x1 = std::clamp(x1, x0, 639);
  y0 = std::clamp(y0, 0, 199);
  y1 = std::clamp(y1, y0, 199);
  const int left = static_cast<int>(std::ceil(x0 * v.w / 640.0 + v.x - 0.5));
  const int right = static_cast<int>(std::ceil((x1 + 1) * v.w / 640.0 + v.x - 0.5)) - 1;
  const int top = static_cast<int>(std::ceil(y0 * v.h / 200.0 + v.y - 0.5));
  const int bottom = static_cast<int>(std::ceil((y1 + 1) * v.h / 200.0 + v.y - 0.5)) - 1;
  return SDL_Rect{left, top, std::max(1, right - left + 1), std::max(1, bottom - top + 1)};
}

}  // namespace sdl_host
