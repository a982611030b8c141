// The SDL host's window and what it shows: the 320 x 200 frame through its palette or the
// 80 x 25 console, letterboxed into the renderer's output, with the game's mouse cursor on top.
//
// Presenting converts the frame through the palette into a streaming ARGB texture and copies
// it into a letterboxed rectangle we compute ourselves (not SDL's logical size, which would
// round mouse positions to whole pixels). Presents happen from inside waits and polls, at most
// at the display rate, and only when something visible changed. This file also owns the text
// calls, since the console is drawn here and mirrored to standard output.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/console_font.h"
#include "host/host.h"
#include "host/host_common.h"
#include "host/host_sdl.h"
#include "host/sdl_internal.h"

namespace sdl_host {

Screen screen;

namespace {
Screen& s = screen;

void Draw_Cursor(std::uint32_t* px) {
  // A small arrow, hot spot at its tip; 'X' outline, 'o' fill.
  static const char* arrow[] = {"X", "XX", "XoX", "XooX", "XoooX", "XooooX", "XoooooX", "XooooXX", "XoXoX", "XX XoX", "   XoX", "    XX"};
  const int cx = mouse.x / 2, cy = mouse.y;
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; arrow[r][c]; ++c) {
      const int x = cx + c, y = cy + r;
      if (x >= 320 || y >= 200 || arrow[r][c] == ' ') continue;
      px[y * 320 + x] = arrow[r][c] == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
}

std::uint32_t Argb(const std::uint8_t* rgb6) {
  return 0xFF000000u | (static_cast<std::uint32_t>(Expand_6_Bit(rgb6[0])) << 16) |
         (static_cast<std::uint32_t>(Expand_6_Bit(rgb6[1])) << 8) | Expand_6_Bit(rgb6[2]);
}

void Fill_Graphics_Texture() {
  std::uint32_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = Argb(s.palette + i * 3);
  void* pixels;
  int pitch;
  if (SDL_LockTexture(s.graphics, nullptr, &pixels, &pitch) != 0) return;
  static std::uint32_t converted[320 * 200];
  for (int i = 0; i < 320 * 200; ++i) converted[i] = lut[s.frame[i]];
  if (mouse.visible) Draw_Cursor(converted);
  for (int y = 0; y < 200; ++y) std::memcpy(static_cast<std::uint8_t*>(pixels) + y * pitch, converted + y * 320, 320 * 4);
  SDL_UnlockTexture(s.graphics);
}

void Fill_Text_Texture() {
  static const std::uint8_t colours[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  void* pixels;
  int pitch;
  if (SDL_LockTexture(s.text, nullptr, &pixels, &pitch) != 0) return;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const std::size_t cell = static_cast<std::size_t>(row * 80 + col);
      const std::uint8_t attr = s.console.attrs[cell];
      const std::uint32_t fg = Argb(colours[attr & 15]), bg = Argb(colours[(attr >> 4) & 15]);
      const std::uint8_t* glyph = Console_Glyph(s.console.chars[cell]);
      for (int y = 0; y < 16; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + (row * 16 + y) * pitch) + col * 8;
        for (int x = 0; x < 8; ++x) line[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
      }
    }
  }
  SDL_UnlockTexture(s.text);
}

bool Changed() {
  const Shown& w = s.shown;
  if (!w.valid || w.mode != s.mode) return true;
  if (s.mode == Host_Mode::Text) return w.console.chars != s.console.chars || w.console.attrs != s.console.attrs;
  if (w.cursor != mouse.visible) return true;
  if (mouse.visible && (w.cursor_x != mouse.x / 2 || w.cursor_y != mouse.y)) return true;
  return std::memcmp(w.frame.data(), s.frame, sizeof s.frame) != 0 ||
         std::memcmp(w.palette.data(), s.palette, sizeof s.palette) != 0;
}
}  // namespace

bool Open_Window() {
  s.window = SDL_CreateWindow("Ordnax", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
  if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
  if (s.window && !s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer) {
    s.graphics = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    s.text = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 400);
  }
  if (!s.graphics || !s.text) {
    std::fprintf(stderr, "ordnax: cannot open the window: %s\n", SDL_GetError());
    return false;
  }
  SDL_DisplayMode dm;
  if (SDL_GetWindowDisplayMode(s.window, &dm) == 0 && dm.refresh_rate >= 30)
    s.refresh = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / dm.refresh_rate));
  SDL_ShowCursor(SDL_DISABLE);  // the game's own cursor is drawn into the picture when it wants one
  return true;
}

void Close_Window() {
  if (s.graphics) SDL_DestroyTexture(s.graphics);
  if (s.text) SDL_DestroyTexture(s.text);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s.graphics = s.text = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
}

View Current_View() {
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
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
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(s.window, &ww, &wh);
  SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
  sx = static_cast<double>(ow) / std::max(ww, 1);
  sy = static_cast<double>(oh) / std::max(wh, 1);
}

void Render() {
  if (s.mode == Host_Mode::Graphics)
    Fill_Graphics_Texture();
  else
    Fill_Text_Texture();
  const View v = Current_View();
  const SDL_Rect dst{v.x, v.y, v.w, v.h};
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderCopy(s.renderer, s.mode == Host_Mode::Graphics ? s.graphics : s.text, nullptr, &dst);
}

void Present() {
  Render();
  SDL_RenderPresent(s.renderer);
  ++s.presents;
  s.last_present = Clock::now();
  Shown& w = s.shown;
  w.mode = s.mode;
  std::memcpy(w.frame.data(), s.frame, sizeof s.frame);
  std::memcpy(w.palette.data(), s.palette, sizeof s.palette);
  w.console.chars = s.console.chars;
  w.console.attrs = s.console.attrs;
  w.cursor = mouse.visible;
  w.cursor_x = mouse.x / 2;
  w.cursor_y = mouse.y;
  w.valid = true;
}

Clock::time_point Present_If_Changed() {
  if (!s.renderer) return Clock::time_point::max();
  const Clock::time_point allowed = s.last_present + s.refresh;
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
std::uint8_t* Host_Frame() { return screen.frame; }
std::uint8_t* Host_Palette() { return screen.palette; }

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
  if (!screen.renderer) return false;
  SDL_GetRendererOutputSize(screen.renderer, &w, &h);
  sdl_host::Render();
  pixels.assign(static_cast<std::size_t>(w) * h, 0);
  return SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
}

long long Host_Sdl_Present_Count() { return screen.presents; }

void Host_Sdl_Present_Now() { sdl_host::Present(); }

void Host_Sdl_Resize(int w, int h) {
  SDL_SetWindowSize(screen.window, w, h);
  sdl_host::Drain_Events();
  screen.shown.valid = false;
}
