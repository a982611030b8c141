// SPDX-License-Identifier: GPL-2.0-or-later
#include "title_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {
constexpr int W = Title_Width;
constexpr int H = Title_Height;

// ---- Palette: fixed ranges of entries, each a ramp through a few colour stops.

struct Rgb {
  double r, g, b;
};

struct Ramp {
  int first, count;
};

constexpr int Black = 0;
constexpr Ramp Sky{1, 64};
constexpr Ramp Far_Range{65, 8};
constexpr Ramp Near_Range{73, 8};
constexpr Ramp Grass{81, 16};
constexpr Ramp Soil{97, 32};
constexpr Ramp Gold{129, 32};
constexpr Ramp Bronze{161, 6};
constexpr Ramp Fire{167, 32};
constexpr Ramp Smoke{199, 12};
constexpr Ramp Tank_Red{211, 8};
constexpr Ramp Tank_Blue{219, 8};
constexpr Ramp Tank_Khaki{227, 8};
constexpr Ramp Metal{235, 8};
constexpr Ramp Trail{243, 6};
constexpr Ramp Star{249, 4};
constexpr int Crater_Shadow = 253;
constexpr int Outline_Blue = 254;
constexpr int Spare = 255;

void Fill_Ramp(std::vector<std::uint8_t>& palette, Ramp ramp, const std::vector<Rgb>& stops) {
  for (int i = 0; i < ramp.count; ++i) {
    const double t = ramp.count == 1 ? 0.0 : static_cast<double>(i) / (ramp.count - 1) * (stops.size() - 1);
    const std::size_t k = std::min(static_cast<std::size_t>(t), stops.size() - 2);
    const double f = t - static_cast<double>(k);
    const Rgb& a = stops[k];
    const Rgb& b = stops[k + 1];
    const double rgb[3] = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
    for (int c = 0; c < 3; ++c) {
      // Multiples of 4 up to 252: the game keeps the top six bits.
      const int v = std::clamp(static_cast<int>(std::floor(rgb[c] / 4.0 + 0.5)), 0, 63) * 4;
      palette[static_cast<std::size_t>((ramp.first + i) * 3 + c)] = static_cast<std::uint8_t>(v);
    }
  }
}

std::vector<std::uint8_t> Make_Palette() {
  std::vector<std::uint8_t> p(768, 0);
  Fill_Ramp(p, Ramp{Black, 1}, {{8, 6, 16}, {8, 6, 16}});
  // Night blue at the top, through violet and rose to the glow over the horizon.
  Fill_Ramp(p, Sky,
            {{6, 8, 32}, {20, 20, 64}, {56, 32, 104}, {120, 52, 124}, {196, 84, 116}, {240, 140, 92}, {252, 196, 116}});
  Fill_Ramp(p, Far_Range, {{150, 88, 140}, {112, 64, 124}});
  Fill_Ramp(p, Near_Range, {{84, 48, 104}, {44, 28, 72}});
  Fill_Ramp(p, Grass, {{176, 224, 96}, {96, 176, 56}, {40, 116, 36}, {20, 64, 24}});
  Fill_Ramp(p, Soil, {{148, 100, 56}, {120, 76, 44}, {92, 56, 36}, {60, 36, 28}, {36, 20, 20}});
  Fill_Ramp(p, Gold, {{60, 24, 8}, {132, 64, 16}, {208, 128, 32}, {244, 196, 72}, {252, 236, 160}, {252, 252, 236}});
  Fill_Ramp(p, Bronze, {{132, 64, 24}, {40, 16, 12}});
  Fill_Ramp(p, Fire, {{252, 252, 236}, {252, 236, 120}, {252, 184, 40}, {240, 112, 16}, {196, 48, 12}, {112, 20, 12}});
  Fill_Ramp(p, Smoke, {{132, 112, 108}, {76, 64, 68}, {36, 32, 40}});
  Fill_Ramp(p, Tank_Red, {{48, 12, 12}, {148, 32, 28}, {220, 84, 60}, {252, 168, 132}});
  Fill_Ramp(p, Tank_Blue, {{12, 20, 56}, {36, 72, 160}, {88, 140, 228}, {176, 208, 252}});
  Fill_Ramp(p, Tank_Khaki, {{40, 40, 16}, {112, 112, 48}, {176, 172, 92}, {232, 228, 168}});
  Fill_Ramp(p, Metal, {{20, 20, 24}, {80, 80, 88}, {168, 168, 176}});
  Fill_Ramp(p, Trail, {{104, 88, 128}, {252, 252, 252}});
  Fill_Ramp(p, Star, {{120, 120, 160}, {252, 252, 220}});
  Fill_Ramp(p, Ramp{Crater_Shadow, 1}, {{28, 16, 16}, {28, 16, 16}});
  Fill_Ramp(p, Ramp{Outline_Blue, 1}, {{16, 8, 36}, {16, 8, 36}});
  Fill_Ramp(p, Ramp{Spare, 1}, {{252, 252, 252}, {252, 252, 252}});
  return p;
}

// ---- Noise and shading helpers: integer hashes and smooth interpolation, nothing else.

double Hash(std::uint32_t a, std::uint32_t b = 0) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h / 4294967296.0;
}

double Smooth(double f) { return f * f * (3 - 2 * f); }

// Value noise in 0..1 along a line, one random value a unit.
double Noise(double x, std::uint32_t seed) {
  const double i = std::floor(x);
  const auto k = static_cast<std::uint32_t>(static_cast<std::int64_t>(i) + 100000);
  const double a = Hash(k, seed), b = Hash(k + 1, seed);
  return a + (b - a) * Smooth(x - i);
}

double Noise2(double x, double y, std::uint32_t seed) {
  const double i = std::floor(x), j = std::floor(y);
  const auto ki = static_cast<std::uint32_t>(static_cast<std::int64_t>(i) + 100000);
  const auto kj = static_cast<std::uint32_t>(static_cast<std::int64_t>(j) + 100000);
  auto at = [&](std::uint32_t u, std::uint32_t v) { return Hash(u * 7919u + v * 104729u, seed); };
  const double fx = Smooth(x - i), fy = Smooth(y - j);
  const double top = at(ki, kj) + (at(ki + 1, kj) - at(ki, kj)) * fx;
  const double bottom = at(ki, kj + 1) + (at(ki + 1, kj + 1) - at(ki, kj + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Ordered 4 x 4 dither thresholds, so a ramp of a few entries still shades smoothly.
double Dither(int x, int y) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (bayer[y & 3][x & 3] + 0.5) / 16.0;
}

// The ramp's entry for t in 0..1, dithered at (x, y).
int Shade(Ramp ramp, double t, int x, int y) {
  const double v = std::clamp(t, 0.0, 1.0) * (ramp.count - 1);
  return ramp.first + std::clamp(static_cast<int>(std::floor(v + Dither(x, y))), 0, ramp.count - 1);
}
int Shade_Plain(Ramp ramp, double t) {
  return ramp.first +
         std::clamp(static_cast<int>(std::floor(std::clamp(t, 0.0, 1.0) * (ramp.count - 1) + 0.5)), 0, ramp.count - 1);
}

struct Canvas {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(W * H, 0);
  void Set(int x, int y, int colour) {
    if (x >= 0 && x < W && y >= 0 && y < H)
      pixels[static_cast<std::size_t>(y * W + x)] = static_cast<std::uint8_t>(colour);
  }
  int Get(int x, int y) const { return pixels[static_cast<std::size_t>(y * W + x)]; }
};

// A layer of one object: -1 where it has nothing. Laid onto the canvas with a dark outline
// around it, the way the letters and tanks stand out from what is behind them.
struct Layer {
  std::vector<int> c = std::vector<int>(W * H, -1);
  void Set(int x, int y, int colour) {
    if (x >= 0 && x < W && y >= 0 && y < H) c[static_cast<std::size_t>(y * W + x)] = colour;
  }
  int Get(int x, int y) const {
    if (x < 0 || x >= W || y < 0 || y >= H) return -1;
    return c[static_cast<std::size_t>(y * W + x)];
  }
  void Lay_On(Canvas& canvas, int outline) const {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (Get(x, y) >= 0) {
          canvas.Set(x, y, Get(x, y));
          continue;
        }
        if (outline < 0) continue;
        bool edge = false;
        for (int dy = -1; dy <= 1 && !edge; ++dy)
          for (int dx = -1; dx <= 1 && !edge; ++dx) edge = Get(x + dx, y + dy) >= 0;
        if (edge) canvas.Set(x, y, outline);
      }
  }
};

// ---- Geometry: signed distances (negative inside) to polygons and capsules.

struct Point {
  double x, y;
};

double Segment_Distance(Point p, Point a, Point b) {
  const double bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
  const double len2 = bx * bx + by * by;
  const double t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0, 1.0) : 0.0;
  const double dx = px - bx * t, dy = py - by * t;
  return std::sqrt(dx * dx + dy * dy);
}

// A solid: an outer contour and any holes, filled by the even-odd rule.
using Contour = std::vector<Point>;
using Solid = std::vector<Contour>;

double Solid_Distance(const Solid& solid, Point p) {
  double d = 1e9;
  bool inside = false;
  for (const Contour& c : solid) {
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
      const Point a = c[j], b = c[i];
      d = std::min(d, Segment_Distance(p, a, b));
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) inside = !inside;
    }
  }
  return inside ? -d : d;
}

Solid Box(double x1, double y1, double x2, double y2) { return {{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}}; }

// ---- The letters: straight strokes with cut corners, 50 units tall, 12 or 13 units thick.

struct Glyph {
  double width;
  std::vector<Solid> solids;
};

std::vector<Glyph> Title_Glyphs() {
  const Glyph o{44,
                {{{{9, 0}, {35, 0}, {44, 9}, {44, 41}, {35, 50}, {9, 50}, {0, 41}, {0, 9}},
                  {{16, 12}, {28, 12}, {32, 16}, {32, 34}, {28, 38}, {16, 38}, {12, 34}, {12, 16}}}}};
  const Glyph r{44,
                {Box(0, 0, 12, 50),
                 {{{0, 0}, {34, 0}, {43, 9}, {43, 22}, {35, 30}, {0, 30}},
                  {{12, 11}, {28, 11}, {31, 14}, {31, 16}, {28, 19}, {12, 19}}},
                 {{{18, 24}, {31, 24}, {44, 50}, {31, 50}}}}};
  const Glyph d{42,
                {{{{0, 0}, {30, 0}, {42, 12}, {42, 38}, {30, 50}, {0, 50}},
                  {{12, 12}, {25, 12}, {30, 17}, {30, 33}, {25, 38}, {12, 38}}}}};
  const Glyph n{42, {Box(0, 0, 12, 50), Box(30, 0, 42, 50), {{{0, 0}, {13, 0}, {42, 50}, {29, 50}}}}};
  const Glyph a{46,
                {{{{16, 0}, {30, 0}, {46, 50}, {33, 50}, {29.16, 38}, {16.84, 38}, {13, 50}, {0, 50}},
                  {{23, 18.75}, {25.96, 28}, {20.04, 28}}}}};
  const Glyph x{46, {{{{0, 0}, {13, 0}, {46, 50}, {33, 50}}}, {{{33, 0}, {46, 0}, {13, 50}, {0, 50}}}}};
  return {o, r, d, n, a, x};
}

// ---- The scene.

constexpr double Title_Top = 10;
constexpr double Letter_Scale = 0.92;
constexpr double Letter_Gap = 8;
constexpr double Letter_Slant = 0.16;  // leans forward: x moves right as y goes up

struct Title_Word {
  std::vector<Glyph> glyphs = Title_Glyphs();
  std::vector<double> origin;  // each letter's left edge at its baseline, in screen units
  double Distance(double sx, double sy) const {
    // Screen to letter units: undo the slant around the baseline, then the scale.
    const double ly = (sy - Title_Top) / Letter_Scale;
    const double lean = (50 - ly) * Letter_Scale * Letter_Slant;
    double d = 1e9;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      const double lx = (sx - origin[i] - lean) / Letter_Scale;
      if (lx < -10 || lx > glyphs[i].width + 10) continue;
      for (const Solid& s : glyphs[i].solids) d = std::min(d, Solid_Distance(s, {lx, ly}) * Letter_Scale);
    }
    return d;
  }
};

Title_Word Make_Title_Word() {
  Title_Word word;
  double total = 0;
  for (const Glyph& g : word.glyphs) total += g.width * Letter_Scale;
  total += Letter_Gap * static_cast<double>(word.glyphs.size() - 1) + 50 * Letter_Scale * Letter_Slant;
  double x = std::floor((W - total) / 2);
  for (const Glyph& g : word.glyphs) {
    word.origin.push_back(x);
    x += g.width * Letter_Scale + Letter_Gap;
  }
  return word;
}

void Draw_Sky(Canvas& canvas) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) canvas.Set(x, y, Shade(Sky, y / 168.0, x, y));
  // Stars where the sky is still dark, a few of them larger.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < W; ++x) {
      const double h = Hash(static_cast<std::uint32_t>(y * W + x), 11);
      const double fade = 1.0 - y / 100.0;
      if (h < 0.012 * fade) canvas.Set(x, y, Star.first + static_cast<int>(Hash(static_cast<std::uint32_t>(x), y) * 3));
    }
  const int big[][2] = {{22, 74}, {148, 6}, {301, 80}, {268, 8}, {64, 90}, {196, 84}, {6, 30}};
  for (const auto& s : big) {
    canvas.Set(s[0], s[1], Star.first + 3);
    canvas.Set(s[0] - 1, s[1], Star.first + 1);
    canvas.Set(s[0] + 1, s[1], Star.first + 1);
    canvas.Set(s[0], s[1] - 1, Star.first + 1);
    canvas.Set(s[0], s[1] + 1, Star.first + 1);
  }
}

double Range_Height(double x, std::uint32_t seed, double base, double amplitude) {
  // Ridges: folded noise gives sharper tops than smooth hills.
  double h = 0, scale = 1, weight = 0.55;
  for (int octave = 0; octave < 4; ++octave) {
    const double n = Noise(x / (46.0 * scale), seed + static_cast<std::uint32_t>(octave));
    h += weight * (1 - std::fabs(2 * n - 1));
    weight *= 0.5;
    scale *= 0.45;
  }
  return base - amplitude * h;
}

void Draw_Ranges(Canvas& canvas) {
  for (int x = 0; x < W; ++x) {
    const double far = Range_Height(x, 21, 146, 62);
    for (int y = static_cast<int>(std::ceil(far)); y < H; ++y)
      canvas.Set(x, y, Shade(Far_Range, (y - far) / 40.0, x, y));
    const double near = Range_Height(x + 500, 37, 156, 44);
    for (int y = static_cast<int>(std::ceil(near)); y < H; ++y)
      canvas.Set(x, y, Shade(Near_Range, (y - near) / 30.0, x, y));
  }
}

// The field's surface: a smooth curve through designed heights, every 20 pixels.
double Field_Curve(double x) {
  static const double h[] = {150, 142, 137, 136, 140, 151, 163, 169, 168, 163, 160, 157, 153, 148, 144, 143, 147, 154};
  const double t = std::clamp(x / 20.0, 0.0, 16.999);
  const int i = static_cast<int>(t);
  const double f = t - i;
  auto at = [&](int k) { return h[std::clamp(k, 0, 17)]; };
  // Catmull-Rom through the points.
  const double p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
  return 0.5 *
         (2 * p1 + (-p0 + p2) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f * f + (-p0 + 3 * p1 - 3 * p2 + p3) * f * f * f);
}

struct Tank_Place {
  int x;  // centre column
  Ramp colour;
  double barrel_dx, barrel_dy;  // direction of the barrel (up is negative)
};

const Tank_Place Tanks[] = {
    {56, Tank_Red, 0.62, -0.78},
    {142, Tank_Blue, -0.50, -0.87},
    {287, Tank_Khaki, -0.80, -0.60},
};

constexpr int Blast_X = 238;
constexpr int Old_Crater_X = 196;

struct Field {
  std::array<int, W> top{};  // first land row of each column
};

Field Make_Field() {
  Field f;
  for (int x = 0; x < W; ++x) f.top[static_cast<std::size_t>(x)] = static_cast<int>(std::floor(Field_Curve(x + 0.5)));
  // Flat pads under the tanks, as the game levels them.
  for (const Tank_Place& t : Tanks) {
    const int level = f.top[static_cast<std::size_t>(t.x)];
    for (int x = t.x - 15; x <= t.x + 15; ++x) f.top[static_cast<std::size_t>(std::clamp(x, 0, W - 1))] = level;
  }
  // Bowls carved by shells: the older one empty, the new one under its fire.
  for (const auto& [cx, radius] : {std::pair{Old_Crater_X, 11}, std::pair{Blast_X, 14}}) {
    const double cy = f.top[static_cast<std::size_t>(cx)] - 3;
    for (int x = cx - radius; x <= cx + radius; ++x) {
      const double dx = x + 0.5 - cx;
      const double depth = std::sqrt(std::max(0.0, radius * radius - dx * dx)) * 0.8;
      int& top = f.top[static_cast<std::size_t>(x)];
      top = std::max(top, static_cast<int>(std::floor(cy + depth)));
    }
  }
  return f;
}

void Draw_Field(Canvas& canvas, const Field& f) {
  for (int x = 0; x < W; ++x) {
    const int top = f.top[static_cast<std::size_t>(x)];
    const int left = f.top[static_cast<std::size_t>(std::max(0, x - 2))];
    const int right = f.top[static_cast<std::size_t>(std::min(W - 1, x + 2))];
    const double slope = (right - left) / 4.0;  // > 0: the ground falls away to the right, facing the glow
    for (int y = top; y < H; ++y) {
      const int depth = y - top;
      if (depth < 5) {
        const double lit = 0.35 - slope * 0.5 + depth * 0.12;
        canvas.Set(x, y, Shade(Grass, lit, x, y));
        continue;
      }
      // Soil in bands that wander a little, darker with depth, with a few stones.
      const double wander = Noise(x / 31.0, 5) * 6;
      const double band = std::fmod(depth + wander, 11.0) < 2.0 ? -0.08 : 0.0;
      double t = (depth - 5) / 44.0 + band + (Noise2(x / 3.0, y / 3.0, 9) - 0.5) * 0.12;
      if (Hash(static_cast<std::uint32_t>(y * W + x), 17) < 0.025) t += 0.22;
      canvas.Set(x, y, Shade(Soil, t, x, y));
    }
  }
  // The old crater's floor lies in shadow along its far side.
  for (int x = Old_Crater_X - 11; x <= Old_Crater_X + 2; ++x) {
    const int top = f.top[static_cast<std::size_t>(x)];
    if (top > f.top[static_cast<std::size_t>(Old_Crater_X - 12)]) canvas.Set(x, top, Crater_Shadow);
  }
}

// The shell's path from the left tank's muzzle to the blast: a parabola, as the game flies it,
// leaving a trail that brightens towards the shell.
void Draw_Trail(Canvas& canvas, Point from, Point to) {
  const double rise = 58;  // apex above the straight line
  const int steps = 1400;
  int last_x = -1, last_y = -1;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double x = from.x + (to.x - from.x) * t;
    const double y = from.y + (to.y - from.y) * t - 4 * rise * t * (1 - t);
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    if (px == last_x && py == last_y) continue;
    last_x = px;
    last_y = py;
    canvas.Set(px, py, Shade_Plain(Trail, 0.15 + 0.85 * t));
  }
}

void Draw_Tank(Layer& layer, const Tank_Place& t, int ground) {
  const int base = ground;  // tracks stand on this row's top
  const double cx = t.x + 0.5;
  for (int y = base - 20; y < base; ++y)
    for (int x = t.x - 16; x <= t.x + 16; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // Tracks: a long capsule with five road wheels.
      const double track = Segment_Distance({px, py}, {cx - 10, base - 3.2}, {cx + 10, base - 3.2}) - 3.0;
      if (track < 0) {
        int colour = Metal.first + 1;
        for (int w = -2; w <= 2; ++w) {
          const double dx = px - (cx + 5 * w), dy = py - (base - 3.2);
          const double r2 = dx * dx + dy * dy;
          if (r2 < 1.0)
            colour = Metal.first + 3;
          else if (r2 < 4.4)
            colour = Metal.first + 6 - (dy > 0 ? 2 : 0);
        }
        if (py < base - 5.6) colour = Metal.first + 4;  // the top run of the track
        layer.Set(x, y, colour);
        continue;
      }
      // Hull: a wedge over the tracks, lit from above.
      const int row = base - 1 - y;  // 0 at the bottom
      if (row >= 6 && row <= 9) {
        const double half = 13.5 - (row - 6) * 1.2;
        if (std::fabs(px - cx) <= half) {
          const double lit = row == 9 ? 0.95 : 0.55 - (row - 6) * 0.04 - (px - cx) * 0.012;
          layer.Set(x, y, Shade_Plain(t.colour, lit));
          continue;
        }
      }
      // Turret: a dome with a highlight up on the left.
      const double tx = (px - cx) / 7.0, ty = (py - (base - 10)) / 5.5;
      if (ty <= 0 && tx * tx + ty * ty <= 1.0) {
        const double nz = std::sqrt(std::max(0.0, 1 - tx * tx - ty * ty));
        const double lit = 0.25 + 0.55 * (nz * 0.6 - tx * 0.45 - ty * 0.5);
        layer.Set(x, y, Shade_Plain(t.colour, lit));
      }
    }
  // The barrel, drawn under nothing: a thick line out of the turret.
  const Point pivot{cx, base - 12.5};
  const Point muzzle{pivot.x + t.barrel_dx * 14, pivot.y + t.barrel_dy * 14};
  for (int y = base - 30; y < base - 8; ++y)
    for (int x = t.x - 18; x <= t.x + 18; ++x) {
      const Point p{x + 0.5, y + 0.5};
      if (layer.Get(x, y) >= 0 && p.y > pivot.y) continue;
      const double d = Segment_Distance(p, {pivot.x + t.barrel_dx * 4, pivot.y + t.barrel_dy * 4}, muzzle);
      if (d < 1.35) layer.Set(x, y, Shade_Plain(Metal, d < 0.6 ? 0.85 : 0.55));
    }
}

Point Muzzle(const Tank_Place& t, int ground) {
  return {t.x + 0.5 + t.barrel_dx * 15, ground - 12.5 + t.barrel_dy * 15};
}

void Draw_Blast(Canvas& canvas, Point centre) {
  const double radius = 19;
  // Sparks and flung dirt first, so the fireball covers their roots.
  for (int i = 0; i < 14; ++i) {
    double dx = Hash(static_cast<std::uint32_t>(i), 41) * 2 - 1;
    double dy = -Hash(static_cast<std::uint32_t>(i), 43) * 1.1 + 0.15;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len < 0.2) continue;
    dx /= len;
    dy /= len;
    const double reach = radius + 6 + Hash(static_cast<std::uint32_t>(i), 47) * 16;
    for (double s = radius * 0.6; s < reach; s += 0.5) {
      const int x = static_cast<int>(std::floor(centre.x + dx * s));
      const int y = static_cast<int>(std::floor(centre.y + dy * s + (s - radius) * (s - radius) * 0.012));
      const double heat = 1 - (s - radius * 0.6) / (reach - radius * 0.6);
      canvas.Set(x, y, Shade_Plain(Fire, 0.85 - heat * 0.75));
    }
    if (i % 2 == 0) {  // a clod at the end of every other spark
      const int x = static_cast<int>(std::floor(centre.x + dx * (reach + 3)));
      const int y = static_cast<int>(std::floor(centre.y + dy * (reach + 3) + 2));
      canvas.Set(x, y, Soil.first + 20);
      canvas.Set(x + 1, y, Soil.first + 26);
      canvas.Set(x, y + 1, Soil.first + 28);
      canvas.Set(x + 1, y + 1, Black);
    }
  }
  for (int y = static_cast<int>(centre.y - radius * 1.6); y <= static_cast<int>(centre.y + radius * 1.3); ++y)
    for (int x = static_cast<int>(centre.x - radius * 1.5); x <= static_cast<int>(centre.x + radius * 1.5); ++x) {
      const double dx = (x + 0.5 - centre.x) / radius;
      const double dy = (y + 0.5 - centre.y) / (radius * 0.9);
      const double r = std::sqrt(dx * dx + dy * dy);
      const double swirl = Noise2(x / 5.0, y / 4.0, 61) * 0.7 + Noise2(x / 2.2, y / 2.2, 67) * 0.3;
      const double heat = 1.1 - r - (swirl - 0.5) * 0.75 + (dy < 0 ? dy * 0.12 : 0);
      if (heat < 0) continue;
      if (heat < 0.1) {
        canvas.Set(x, y, Shade(Smoke, 1 - heat * 8, x, y));
        continue;
      }
      canvas.Set(x, y, Shade(Fire, 1 - (heat - 0.1) * 1.15, x, y));
    }
}

void Draw_Title(Canvas& canvas) {
  const Title_Word word = Make_Title_Word();
  const int y1 = static_cast<int>(Title_Top) - 2, y2 = static_cast<int>(Title_Top + 50 * Letter_Scale) + 6;
  std::vector<double> dist(static_cast<std::size_t>(W * (y2 - y1 + 1)), 1e9);
  auto at = [&](int x, int y) -> double& { return dist[static_cast<std::size_t>((y - y1) * W + x)]; };
  for (int y = y1; y <= y2; ++y)
    for (int x = 0; x < W; ++x) at(x, y) = word.Distance(x + 0.5, y + 0.5);
  auto inside = [&](int x, int y) { return x >= 0 && x < W && y >= y1 && y <= y2 && at(x, y) < 0; };

  Layer layer;
  constexpr double Light_X = -0.55, Light_Y = -0.83;  // towards the light: up and to the left
  for (int y = y1; y <= y2; ++y)
    for (int x = 0; x < W; ++x) {
      const double d = at(x, y);
      if (d < 0) {
        const double ly = (y + 0.5 - Title_Top) / (50 * Letter_Scale);  // 0 top .. 1 bottom
        double t;
        if (d > -2.2) {
          // Bevel: lit where the edge faces the light.
          const double gx = word.Distance(x + 1, y + 0.5) - word.Distance(x, y + 0.5);
          const double gy = word.Distance(x + 0.5, y + 1) - word.Distance(x + 0.5, y);
          const double len = std::sqrt(gx * gx + gy * gy);
          const double facing = len > 0 ? (gx * Light_X + gy * Light_Y) / len : 0;
          t = 0.5 + 0.48 * facing;
        } else if (ly < 0.5) {
          t = 0.98 - ly * 1.1;  // polished top, darkening to the middle
        } else if (ly < 0.56) {
          t = 0.12;  // the dark line across every letter
        } else {
          t = 0.5 + (ly - 0.56) * 1.1;
        }
        layer.Set(x, y, Shade(Gold, t, x, y));
        continue;
      }
      // The letters' depth, down and to the right.
      for (int k = 1; k <= 4; ++k)
        if (inside(x - k, y - k)) {
          layer.Set(x, y, Bronze.first + std::min(k + 1, Bronze.count - 1));
          break;
        }
    }
  layer.Lay_On(canvas, Black);
}
}  // namespace

Title_Art Draw_Title_Art() {
  Canvas canvas;
  Draw_Sky(canvas);
  Draw_Ranges(canvas);
  const Field field = Make_Field();
  Draw_Field(canvas, field);

  auto ground = [&](const Tank_Place& t) { return field.top[static_cast<std::size_t>(t.x)]; };
  const Point blast{Blast_X + 0.5, field.top[static_cast<std::size_t>(Blast_X - 14)] - 4.0};
  Draw_Trail(canvas, Muzzle(Tanks[0], ground(Tanks[0])), blast);

  Layer tanks;
  for (const Tank_Place& t : Tanks) Draw_Tank(tanks, t, ground(t));
  tanks.Lay_On(canvas, Black);

  Draw_Blast(canvas, blast);
  Draw_Title(canvas);
  return {canvas.pixels, Make_Palette()};
}

Gif_Image Title_Gif(const Title_Art& art) {
  Gif_Image image;
  image.screen_width = Title_Width;
  image.screen_height = Title_Height;
  image.width = Title_Width;
  image.height = Title_Height;
  image.pixels = art.pixels;
  image.palette = art.palette;
  image.background = Black;
  const std::string comment = "Ordnax title picture, drawn by tools/make_title";
  image.extensions.push_back({0xFE, std::vector<std::uint8_t>(comment.begin(), comment.end())});
  // Graphic control: no disposal, no user input, no delay, no transparent colour.
  image.extensions.push_back({0xF9, {0x00, 0x00, 0x00, 0x00}});
  return image;
}
