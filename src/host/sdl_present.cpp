// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host's window and what it shows: the 320 x 200 frame through its palette or the
// 80 x 25 console, letterboxed into the window's surface, with the game's mouse cursor on top.
//
// Presenting scales the picture ourselves, nearest neighbour through a colour table, straight
// into the window's own surface, and sends the window only the rectangles that changed since
// the last present. On X11 that surface is shared memory the X server copies from: no OpenGL
// stack is loaded, and a shell's flight costs a few hundred pixels a frame instead of the whole
// window. Where the video driver has no surface of its own (Wayland, KMS) SDL backs it with a
// texture of its renderer; the code here is the same. The letterbox is computed by us, so that
// the output pixel under the pointer is exactly the screen pixel the mouse reports.
//
// Presents happen from inside waits and polls, at most at the display rate, and only when
// something visible changed. While the game hosts guests, each present hands them the same
// picture, without the cursor (a guest's page has its own pointer). This file also owns the
// text calls, since the console is drawn here and mirrored to standard output.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/console_font.h"
#include "host/host.h"
#include "host/host_common.h"
#include "host/host_sdl.h"
#include "host/remote.h"
#include "host/sdl_internal.h"

namespace sdl_host {

Screen screen;

namespace {
Screen& s = screen;

constexpr int Frame_W = 320, Frame_H = 200;
constexpr int Text_W = Console_Grid::Columns * 8, Text_H = Console_Grid::Rows * 16;  // 640 x 400
// Dirty rows closer than this are sent as one rectangle: a few spare rows cost less than
// another trip to the window system.
constexpr int Merge_Gap = 4;

// A small arrow, hot spot at its tip; 'X' outline, 'o' fill.
constexpr const char* Arrow[] = {"X",       "XX",      "XoX",   "XooX",   "XoooX",  "XooooX",
                                 "XoooooX", "XooooXX", "XoXoX", "XX XoX", "   XoX", "    XX"};
constexpr int Arrow_W = 7, Arrow_H = 12;

// Everything the drawing needs that follows from the surface, its size, the aspect and the
// mode; made again whenever one of them changes.
struct Layout {
  SDL_Surface* surface = nullptr;
  int w = 0, h = 0;
  Aspect aspect = Aspect::Four_Three;
  Host_Mode mode = Host_Mode::Text;
  View view{};
  int src_w = 0, src_h = 0;
  // First output column (row) of the view, counted from its left (top) edge, that shows source
  // column (row) i; entry src_w (src_h) ends the view. Output pixel o shows the source pixel its
  // centre falls in, as the mouse mapping counts it.
  std::vector<int> col_start, row_start;
  std::vector<std::uint32_t> row_buffer;  // one scaled row, for surfaces of other than 32 bits
};
Layout layout;

std::uint32_t lut[256];                       // palette index to a pixel, as the palette is now
std::uint32_t lut_black = 0, lut_white = 0;   // the cursor's colours
std::uint8_t console_image[Text_W * Text_H];  // the console as text colours 0..15, 640 x 400
std::uint32_t text_lut[16];
// The console's sixteen colours, 6 bits a component.
constexpr std::uint8_t Text_Colours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

struct Span {  // the dirty columns of one source row; empty when x0 > x1
  int x0, x1;
};
Span spans[Text_H];

// The start table of `src` source pixels spread over `out` output pixels (see Layout).
std::vector<int> Starts(int src, int out) {
  std::vector<int> start(static_cast<std::size_t>(src) + 1, out);
  for (int o = out - 1; o >= 0; --o) {
    const long long i = (2LL * o + 1) * src / (2LL * out);  // the source pixel of o's centre
    start[static_cast<std::size_t>(std::min<long long>(i, src - 1))] = o;
  }
  // A source pixel no output pixel shows (a window smaller than the picture) gets an empty run.
  for (std::size_t i = static_cast<std::size_t>(src); i-- > 0;) start[i] = std::min(start[i], start[i + 1]);
  return start;
}

// Surfaces of 32 bits a pixel are written directly; others (a 16-bit X display) get each
// scaled row as ARGB8888 in a buffer, converted into the surface.
bool Direct(const SDL_Surface* surface) { return surface->format->BytesPerPixel == 4; }

std::uint32_t Pixel(const SDL_Surface* surface, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  if (Direct(surface)) return SDL_MapRGB(surface->format, r, g, b);
  return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}
std::uint32_t Pixel_6_Bit(const SDL_Surface* surface, const std::uint8_t* rgb6) {
  return Pixel(surface, Expand_6_Bit(rgb6[0]), Expand_6_Bit(rgb6[1]), Expand_6_Bit(rgb6[2]));
}

void Make_Layout(SDL_Surface* surface) {
  layout.surface = surface;
  layout.w = surface->w;
  layout.h = surface->h;
  layout.aspect = s.aspect;
  layout.mode = s.mode;
  layout.view = Compute_View(surface->w, surface->h, s.aspect);
  layout.src_w = s.mode == Host_Mode::Graphics ? Frame_W : Text_W;
  layout.src_h = s.mode == Host_Mode::Graphics ? Frame_H : Text_H;
  layout.col_start = Starts(layout.src_w, layout.view.w);
  layout.row_start = Starts(layout.src_h, layout.view.h);
  layout.row_buffer.assign(Direct(surface) ? 0 : static_cast<std::size_t>(layout.view.w), 0);
  for (int i = 0; i < 16; ++i) text_lut[i] = Pixel_6_Bit(surface, Text_Colours[i]);
}

void Draw_Console_Row(int row) {
  for (int col = 0; col < Console_Grid::Columns; ++col) {
    const std::size_t cell = static_cast<std::size_t>(row * Console_Grid::Columns + col);
    const std::uint8_t attr = s.console.attrs[cell];
    const std::uint8_t fg = attr & 15, bg = (attr >> 4) & 15;
    const std::uint8_t* glyph = Console_Glyph(s.console.chars[cell]);
    for (int y = 0; y < 16; ++y) {
      std::uint8_t* line = console_image + (row * 16 + y) * Text_W + col * 8;
      for (int x = 0; x < 8; ++x) line[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
    }
  }
}

// The cursor as the present shows it, in screen pixels, clipped; empty when hidden.
SDL_Rect Cursor_Rect(bool visible, int x, int y) {
  if (!visible) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{x, y, std::min(Arrow_W, Frame_W - x), std::min(Arrow_H, Frame_H - y)};
}

void Mark(int y, int x0, int x1) {
  spans[y].x0 = std::min(spans[y].x0, x0);
  spans[y].x1 = std::max(spans[y].x1, x1);
}
void Mark_Rect(const SDL_Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) Mark(y, r.x, r.x + r.w - 1);
}

// Which source pixels changed since the last present, as a span per row. A palette entry that
// changed dirties every pixel drawn in it (the flash: the whole picture; the pulsing hidden
// text: only its letters).
void Find_Changes() {
  for (int y = 0; y < layout.src_h; ++y) spans[y] = Span{layout.src_w, -1};
  const Shown& w = s.shown;
  if (s.mode == Host_Mode::Text) {
    for (int row = 0; row < Console_Grid::Rows; ++row) {
      const std::size_t at = static_cast<std::size_t>(row * Console_Grid::Columns);
      if (std::memcmp(&w.console.chars[at], &s.console.chars[at], Console_Grid::Columns) == 0 &&
          std::memcmp(&w.console.attrs[at], &s.console.attrs[at], Console_Grid::Columns) == 0)
        continue;
      Draw_Console_Row(row);
      for (int y = row * 16; y < row * 16 + 16; ++y) Mark(y, 0, Text_W - 1);
    }
    return;
  }
  bool entry_changed[256];
  bool any_entry = false;
  for (int i = 0; i < 256; ++i) any_entry |= entry_changed[i] = lut[i] != w.lut[static_cast<std::size_t>(i)];
  for (int y = 0; y < Frame_H; ++y) {
    const std::uint8_t* now = s.frame + y * Frame_W;
    const std::uint8_t* was = w.frame.data() + y * Frame_W;
    if (any_entry) {
      for (int x = 0; x < Frame_W; ++x)
        if (now[x] != was[x] || entry_changed[now[x]]) Mark(y, x, x);
    } else if (std::memcmp(now, was, Frame_W) != 0) {
      int x0 = 0, x1 = Frame_W - 1;
      while (now[x0] == was[x0]) ++x0;
      while (now[x1] == was[x1]) --x1;
      Mark(y, x0, x1);
    }
  }
  const bool visible = mouse.visible;
  if (visible != w.cursor || (visible && (w.cursor_x != mouse.x / 2 || w.cursor_y != mouse.y))) {
    Mark_Rect(Cursor_Rect(w.cursor, w.cursor_x, w.cursor_y));
    Mark_Rect(Cursor_Rect(visible, mouse.x / 2, mouse.y));
  }
}

// Source row y, columns x0..x1, scaled into output row `out` (its first output column at
// out[0]), the cursor drawn over the frame.
void Scale_Row(int y, int x0, int x1, std::uint32_t* out) {
  const int* col = layout.col_start.data();
  const int base = col[x0];
  if (s.mode == Host_Mode::Text) {
    const std::uint8_t* src = console_image + y * Text_W;
    for (int x = x0; x <= x1; ++x) std::fill(out + col[x] - base, out + col[x + 1] - base, text_lut[src[x]]);
    return;
  }
  std::uint32_t row[Frame_W];
  const std::uint8_t* src = s.frame + y * Frame_W;
  for (int x = x0; x <= x1; ++x) row[x] = lut[src[x]];
  const int cx = mouse.x / 2, cy = mouse.y;
  if (mouse.visible && y >= cy && y < cy + Arrow_H) {
    const char* line = Arrow[y - cy];
    for (int c = 0; line[c]; ++c) {
      const int x = cx + c;
      if (x < x0 || x > x1 || line[c] == ' ') continue;
      row[x] = line[c] == 'X' ? lut_black : lut_white;
    }
  }
  for (int x = x0; x <= x1; ++x) std::fill(out + col[x] - base, out + col[x + 1] - base, row[x]);
}

// Draws source rows y0..y1, columns x0..x1 into the surface; the output rectangle they cover.
SDL_Rect Draw(SDL_Surface* surface, int y0, int y1, int x0, int x1) {
  const View& v = layout.view;
  const int ox0 = layout.col_start[static_cast<std::size_t>(x0)],
            ox1 = layout.col_start[static_cast<std::size_t>(x1) + 1];
  const int* row = layout.row_start.data();
  const SDL_Rect rect{v.x + ox0, v.y + row[y0], ox1 - ox0, row[y1 + 1] - row[y0]};
  if (rect.w <= 0 || rect.h <= 0) return SDL_Rect{0, 0, 0, 0};
  const int bpp = surface->format->BytesPerPixel;
  const std::size_t bytes = static_cast<std::size_t>(rect.w) * bpp;
  for (int y = y0; y <= y1; ++y) {
    if (row[y] == row[y + 1]) continue;  // a window smaller than the picture skips rows
    auto* first = static_cast<std::uint8_t*>(surface->pixels) +
                  static_cast<std::size_t>(v.y + row[y]) * surface->pitch + static_cast<std::size_t>(rect.x) * bpp;
    if (Direct(surface)) {
      Scale_Row(y, x0, x1, reinterpret_cast<std::uint32_t*>(first));
    } else {
      Scale_Row(y, x0, x1, layout.row_buffer.data());
      SDL_ConvertPixels(rect.w, 1, SDL_PIXELFORMAT_ARGB8888, layout.row_buffer.data(), rect.w * 4,
                        surface->format->format, first, surface->pitch);
    }
    // The output rows that show the same source row are copies of its first one.
    for (int oy = row[y] + 1; oy < row[y + 1]; ++oy)
      std::memcpy(first + static_cast<std::size_t>(oy - row[y]) * surface->pitch, first, bytes);
  }
  return rect;
}

// Draws what changed (everything when `whole`) and collects the rectangles to send.
void Draw_Changes(SDL_Surface* surface, bool whole, std::vector<SDL_Rect>& rects) {
  if (whole) {
    if (s.mode == Host_Mode::Text)
      for (int row = 0; row < Console_Grid::Rows; ++row) Draw_Console_Row(row);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the letterbox bars
    Draw(surface, 0, layout.src_h - 1, 0, layout.src_w - 1);
    rects.push_back(SDL_Rect{0, 0, surface->w, surface->h});
    return;
  }
  Find_Changes();
  for (int y = 0; y < layout.src_h;) {
    if (spans[y].x0 > spans[y].x1) {
      ++y;
      continue;
    }
    // A band of dirty rows, gaps under Merge_Gap included, drawn as one rectangle.
    int x0 = spans[y].x0, x1 = spans[y].x1, last = y;
    for (int next = y + 1; next < layout.src_h && next <= last + Merge_Gap; ++next) {
      if (spans[next].x0 > spans[next].x1) continue;
      x0 = std::min(x0, spans[next].x0);
      x1 = std::max(x1, spans[next].x1);
      last = next;
    }
    const SDL_Rect r = Draw(surface, y, last, x0, x1);
    if (r.w > 0 && r.h > 0) rects.push_back(r);
    y = last + 1;
  }
}

// The picture just presented, for the guests: the frame through its palette, or the console as
// the window draws it (console_image is up to date after every present), its colours at 8 bits.
void Publish_To_Guests() {
  std::uint8_t rgb[768]{};
  if (s.mode == Host_Mode::Graphics) {
    for (int i = 0; i < 768; ++i) rgb[i] = Expand_6_Bit(s.palette[i]);
    Remote_Publish_Picture(Frame_W, Frame_H, s.frame, rgb);
    return;
  }
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = Expand_6_Bit(Text_Colours[i][c]);
  Remote_Publish_Picture(Text_W, Text_H, console_image, rgb);
}

bool Changed() {
  const Shown& w = s.shown;
  if (!w.valid || w.mode != s.mode) return true;
  if (s.mode == Host_Mode::Text) return w.console.chars != s.console.chars || w.console.attrs != s.console.attrs;
  if (w.cursor != mouse.visible) return true;
  if (mouse.visible && (w.cursor_x != mouse.x / 2 || w.cursor_y != mouse.y)) return true;
  if (!s.touched) return false;
  s.touched = false;  // compared now, and presented if it differs
  return std::memcmp(w.frame.data(), s.frame, sizeof s.frame) != 0 ||
         std::memcmp(w.palette.data(), s.palette, sizeof s.palette) != 0;
}

// The window's surface is made again after a size change; asking for it gives the current one.
void Output_Size(int& w, int& h) {
  SDL_Surface* surface = s.window ? SDL_GetWindowSurface(s.window) : nullptr;
  w = surface ? surface->w : 1;
  h = surface ? surface->h : 1;
}
}  // namespace

bool Open_Window() {
  // On X11 the window's own surface is shared memory the server copies from, far cheaper than
  // a texture through OpenGL, which on a machine without a GPU is rendered on the CPU. SDL would
  // pick the texture whenever an accelerated renderer exists. Other drivers are left to SDL's
  // choice: some (Wayland) have no surface of their own and need the texture. The environment's
  // SDL_FRAMEBUFFER_ACCELERATION still decides when it is set.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Hidden until Show_Window, so that a game starting full screen never shows its window first.
  s.window = SDL_CreateWindow("Ordnax", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!s.window || !SDL_GetWindowSurface(s.window)) {
    std::fprintf(stderr, "ordnax: cannot open the window: %s\n", SDL_GetError());
    return false;
  }
  SDL_DisplayMode dm;
  if (SDL_GetWindowDisplayMode(s.window, &dm) == 0 && dm.refresh_rate >= 30)
    s.refresh = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / dm.refresh_rate));
  SDL_ShowCursor(SDL_DISABLE);  // the game's own cursor is drawn into the picture when it wants one
  Start_Event_Wait(s.window);
  return true;
}

void Show_Window() { SDL_ShowWindow(s.window); }

void Close_Window() {
  if (s.window) SDL_DestroyWindow(s.window);  // the window's surface goes with it
  s.window = nullptr;
  layout = Layout{};
  s.shown.valid = false;
}

View Current_View() {
  int ow, oh;
  Output_Size(ow, oh);
  return Compute_View(ow, oh, s.aspect);
}

void Window_Changed() {
  s.shown.valid = false;
  Apply_Mouse_Rect();
}

void Toggle_Fullscreen() {
  // Full screen is a borderless window over the whole display rather than SDL's desktop full
  // screen: with no window manager to carry that out, SDL believes the window is the display's
  // size while it keeps its old one (and keeps believing it after the way back), so the picture
  // would be drawn for the wrong size and cropped. A plain move and resize is done by the X
  // server itself, or by the window manager, which then tells SDL the size it really gave;
  // either way the size change that follows brings the letterbox from the real output size.
  if (!s.full_screen) {
    SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
    SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(s.window)), &bounds) != 0) return;
    SDL_SetWindowBordered(s.window, SDL_FALSE);
    SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
    SDL_SetWindowSize(s.window, bounds.w, bounds.h);
  } else {
    SDL_SetWindowBordered(s.window, SDL_TRUE);
    SDL_SetWindowSize(s.window, s.windowed.w, s.windowed.h);
    SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
  }
  s.full_screen = !s.full_screen;
  Window_Changed();
}

void Toggle_Aspect() {
  s.aspect = s.aspect == Aspect::Four_Three ? Aspect::Square : Aspect::Four_Three;
  Window_Changed();
}

void Output_Scale(double& sx, double& sy) {
  int ww = 1, wh = 1, ow, oh;
  SDL_GetWindowSize(s.window, &ww, &wh);
  Output_Size(ow, oh);
  sx = static_cast<double>(ow) / std::max(ww, 1);
  sy = static_cast<double>(oh) / std::max(wh, 1);
}

void Present() {
  SDL_Surface* surface = s.window ? SDL_GetWindowSurface(s.window) : nullptr;
  if (!surface) return;
  Shown& w = s.shown;
  const bool whole = !w.valid || surface != layout.surface || surface->w != layout.w || surface->h != layout.h ||
                     s.aspect != layout.aspect || s.mode != layout.mode;
  if (whole) Make_Layout(surface);
  for (int i = 0; i < 256; ++i) lut[i] = Pixel_6_Bit(surface, s.palette + i * 3);
  lut_black = Pixel(surface, 0, 0, 0);
  lut_white = Pixel(surface, 255, 255, 255);

  std::vector<SDL_Rect> rects;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  Draw_Changes(surface, whole, rects);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!rects.empty()) SDL_UpdateWindowSurfaceRects(s.window, rects.data(), static_cast<int>(rects.size()));

  ++s.presents;
  s.last_present = Clock::now();
  w.mode = s.mode;
  std::memcpy(w.frame.data(), s.frame, sizeof s.frame);
  std::memcpy(w.palette.data(), s.palette, sizeof s.palette);
  std::copy(std::begin(lut), std::end(lut), w.lut.begin());
  w.console.chars = s.console.chars;
  w.console.attrs = s.console.attrs;
  w.cursor = mouse.visible;
  w.cursor_x = mouse.x / 2;
  w.cursor_y = mouse.y;
  w.valid = true;
  if (Remote_Running()) Publish_To_Guests();
}

Clock::time_point Next_Frame(Clock::time_point t) {
  return Clock::time_point{} + (t.time_since_epoch() / s.refresh + 1) * s.refresh;
}

Clock::time_point Present_If_Changed() {
  // A replay on the virtual clock shows nothing until the game goes on live.
  if (!s.window || Replay_Virtual()) return Clock::time_point::max();
  const Clock::time_point allowed = Next_Frame(s.last_present);
  if (Clock::now() < allowed) return allowed;
  if (Changed()) Present();
  return Clock::time_point::max();
}

void Flush_Mirror(bool end_line) {
  if (end_line && !s.mirror.empty() && s.mirror.back() != '\n') s.mirror += '\n';
  const std::size_t cut = s.mirror.rfind('\n');
  if (cut == std::string::npos) return;
  std::fwrite(s.mirror.data(), 1, cut + 1, stdout);
  std::fflush(stdout);
  s.mirror.erase(0, cut + 1);
}

}  // namespace sdl_host

using sdl_host::screen;

// ---- The host calls: screen and console

// The text console lives on behind the graphics screen: the game clears it when it wants to.
void Host_Set_Mode(Host_Mode mode) { screen.mode = mode; }
Host_Mode Host_Current_Mode() { return screen.mode; }
std::uint8_t* Host_Frame() {
  screen.touched = true;
  return screen.frame;
}
std::uint8_t* Host_Palette() {
  screen.touched = true;
  return screen.palette;
}

void Host_Text_Colour(int foreground, int background) { screen.console.Set_Colour(foreground, background); }
void Host_Text_Clear() {
  sdl_host::Flush_Mirror(true);
  screen.console.Clear();
}
void Host_Text_Locate(int row, int column) {
  if (row - 1 != screen.console.row) sdl_host::Flush_Mirror(true);
  screen.console.Locate(row, column);
}
void Host_Text_Write(std::string_view text) {
  screen.console.Write(text, &screen.mirror);
  sdl_host::Flush_Mirror(false);
}

// ---- For tests and benchmarks

bool Host_Sdl_Read_Back(std::vector<std::uint32_t>& pixels, int& w, int& h) {
  SDL_Surface* surface = screen.window ? SDL_GetWindowSurface(screen.window) : nullptr;
  if (!surface) return false;
  if (sdl_host::Changed()) sdl_host::Present();  // the window shows what the game has drawn, as it is now
  surface = SDL_GetWindowSurface(screen.window);
  w = surface->w;
  h = surface->h;
  pixels.assign(static_cast<std::size_t>(w) * h, 0);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const int ok = SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                                   SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return ok == 0;
}

long long Host_Sdl_Present_Count() { return screen.presents; }

void Host_Sdl_Present_Now() { sdl_host::Present(); }

void Host_Sdl_Resize(int w, int h) {
  SDL_SetWindowSize(screen.window, w, h);
  sdl_host::Drain_Events();
  screen.shown.valid = false;
}
