// SPDX-License-Identifier: GPL-2.0-or-later
// The battlefield of the damage and settling tests: the ground with no land but the boxes a test
// lays, and tanks drawn with a test-made look (a solid 10 x 10 block of one colour, no
// transparent surround), so no test depends on the shipped tank images.
#pragma once

#include <set>
#include <utility>

#include "battlefield/tanks.h"
#include "core/state.h"
#include "field.h"
#include "screen/graphics.h"

namespace scene {
inline constexpr int Body = 8;  // the look's only colour: not sky, land, text or a ring colour

inline void Make_Look(int look) {
  TankSprite(1, look, 1) = TankSprite(1, look, 2) = 80;
  TankSprite(2, look, 1) = TankSprite(2, look, 2) = 10;
  for (int w = 3; w <= 52; ++w) {
    TankSprite(w, look, 1) = static_cast<Integer>(Body | (Body << 8));  // image
    TankSprite(w, look, 2) = 0;                                         // mask: clears the body
  }
}

inline void Start() {
  field::Ground(field::No_Land);
  Make_Look(1);
}

inline void Land(int x1, int y1, int x2, int y2) { Fill_Box(x1, y1, x2, y2, Colour_Land); }

// A fresh shield of a kind (strength kind + 1), drawn.
inline void Raise_Shield(int i, int kind) {
  ShieldKind(i) = static_cast<Integer>(kind);
  ShieldStrength(i) = static_cast<Integer>(kind + 1);
  Draw_Shield(i);
}

inline std::set<std::pair<int, int>> Ring(int i) {
  std::set<std::pair<int, int>> points;
  for (int k = 0; k < 60; ++k) {
    int x, y;
    Shield_Ring_Point(i, k, x, y);
    points.insert({x, y});
  }
  return points;
}

inline std::set<std::pair<int, int>> Pixels_Of(int colour, int y_last = 178) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y <= y_last; ++y)
    for (int x = 0; x < 320; ++x)
      if (Read_Point(x, y) == colour) out.insert({x, y});
  return out;
}

inline bool Body_Is(int x0, int y0, int colour) {
  for (int y = y0; y < y0 + 10; ++y)
    for (int x = x0; x < x0 + 10; ++x)
      if (Read_Point(x, y) != colour) return false;
  return true;
}
}  // namespace scene
