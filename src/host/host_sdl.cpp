// The SDL host: one window showing either the 320 x 200 screen or the 80 x 25 console.
//
// Presenting converts the frame through the palette into a streaming ARGB texture and copies
// it into a letterboxed rectangle we compute ourselves (not SDL's logical size, which would
// round mouse positions to whole pixels). Presents happen from inside waits and polls, at most
// at the display rate, and only when something visible changed. Waits sleep on a deadline
// accumulator; polls that find nothing wait on SDL events briefly, unless the game already
// paced itself since that poll's previous call.

#include "host/host_sdl.h"

#include <SDL.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "host/console_font.h"
#include "host/console_grid.h"
#include "host/host.h"
#include "host/headless_script.h"
#include "host/host_common.h"
#include "host/mailbox.h"
#include "host/sdl_internal.h"
#include "host/sound_process.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using sdl_host::Aspect;
using sdl_host::View;

constexpr auto Unit = std::chrono::duration<double>(Host_Delay_Unit_Seconds);
// How long an empty poll may wait for an event. An event ends the wait at once, so this only
// bounds how often an idle menu wakes up; 50 ms keeps a waiting game well under 1 % of a core.
constexpr auto Idle_Yield = 50ms;
constexpr auto Max_Lag = 100ms;     // a wait that falls further behind starts afresh

enum Poll_Kind { Poll_Read_Key, Poll_Keyboard, Poll_Mouse, Poll_Kinds };

struct Shown {  // what the window shows now, to tell whether a present is needed
  Host_Mode mode = Host_Mode::Text;
  std::array<std::uint8_t, 320 * 200> frame{};
  std::array<std::uint8_t, 768> palette{};
  Console_Grid console;
  bool cursor = false;
  int cursor_x = -1, cursor_y = -1;
  bool valid = false;
};

struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* graphics = nullptr;  // 320 x 200
  SDL_Texture* text = nullptr;      // 640 x 400
  Aspect aspect = Aspect::Four_Three;
  Clock::duration refresh = std::chrono::microseconds(16667);

  std::uint8_t frame[320 * 200]{};
  std::uint8_t palette[768]{};
  Host_Mode mode = Host_Mode::Text;
  Console_Grid console;
  std::string mirror;  // console text not yet echoed to standard output

  std::deque<std::string> typed;
  int latest_event = -1;
  bool swallow_text = false;
  bool quit = false;

  bool mouse_visible = false;
  int mouse_x = 320, mouse_y = 100;
  int limit_x0 = 0, limit_y0 = 0, limit_x1 = 639, limit_y1 = 199;
  bool mouse_left = false;
  bool click_latched = false;  // a press not yet seen by the game, even if already released

  Clock::time_point pace;  // deadline accumulator of the waits
  unsigned long long waits = 0;
  double requested_wait = 0;  // seconds, for the pacing benchmark
  unsigned long long waits_seen[Poll_Kinds]{};
  Clock::time_point last_present{};
  Clock::time_point last_clock_service{};
  Clock::time_point last_drain{};
  long long presents = 0;
  Shown shown;

  double day_offset = 0;  // seconds since midnight at `start`
  Clock::time_point start;
};

Sdl s;
Mailbox mailbox;

// Records what the game took from the player as a script for the headless runner, so a game
// played in the window can become a regression test: ORDNAX_RECORD=FILE names the script.
// Typed keys, held arrows and clicks replay as they were taken; one limit of the script
// language: an arrow whose release was never the latest key event at a poll (another key was
// pressed first) stays held in the window but is released in the replay.
struct Recorder {
  std::FILE* file = nullptr;
  unsigned seed = 0;      // the base of the run's re-seeds, as `--seed` gives them to the runner
  unsigned reseeds = 0;
  int hold_scan = -1;     // the key the keyboard polls have seen held, and for how many polls
  long hold_polls = 0;

  void Start(const char* path) {
    file = std::fopen(path, "w");
    if (!file) {
      std::fprintf(stderr, "ordnax: cannot record into %s\n", path);
      return;
    }
    seed = std::random_device{}() % 100000 + 1;
    std::fprintf(file, "# Played in the window. Replay: ordnax-headless --seed %u %s\n", seed, path);
  }
  void Line(const std::string& line) {
    if (!file) return;
    End_Hold();
    std::fprintf(file, "%s\n", line.c_str());
    std::fflush(file);
  }
  void End_Hold() {
    if (!file || hold_polls == 0) return;
    std::fprintf(file, "hold %s %ld\n", Script_Scan_Name(hold_scan).c_str(), hold_polls);
    std::fflush(file);
    hold_polls = 0;
    hold_scan = -1;
  }
  void Typed(const std::string& key) {
    const std::string name = Script_Key_Name(key);
    // A held arrow repeats its typed entry too; the hold itself replays those polls.
    std::string entry;
    int scan = -1;
    if (hold_polls > 0 && !name.empty() && Script_Key(name, entry, scan) && scan == hold_scan) return;
    Line(name.empty() ? "# a key no script can type" : "key " + name);
  }
  void Polled(int event) {
    if (!file) return;
    if (event >= 0 && event == hold_scan) {
      ++hold_polls;
      return;
    }
    End_Hold();
    // Only the arrows are read as held keys: Up, Down, Left, Right.
    if (event == 72 || event == 80 || event == 75 || event == 77) {
      hold_scan = event;
      hold_polls = 1;
    }
  }
  void Stop() {
    End_Hold();
    if (file) std::fclose(file);
    file = nullptr;
  }
};
Recorder recorder;

View Current_View() {
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
  return sdl_host::Compute_View(ow, oh, s.aspect);
}

// Renderer output per window coordinate (above 1 on high-density displays).
void Output_Scale(double& sx, double& sy) {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(s.window, &ww, &wh);
  SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
  sx = static_cast<double>(ow) / std::max(ww, 1);
  sy = static_cast<double>(oh) / std::max(wh, 1);
}

int Clamp_X(int x) { return std::clamp(x, std::max(0, s.limit_x0), std::max(std::max(0, s.limit_x0), std::min(639, s.limit_x1))); }
int Clamp_Y(int y) { return std::clamp(y, std::max(0, s.limit_y0), std::max(std::max(0, s.limit_y0), std::min(199, s.limit_y1))); }

void Set_Mouse_From_Window(int wx, int wy) {
  double sx, sy;
  Output_Scale(sx, sy);
  int mx, my;
  sdl_host::Output_To_Mouse(Current_View(), wx * sx, wy * sy, mx, my);
  s.mouse_x = Clamp_X(mx);
  s.mouse_y = Clamp_Y(my);
}

// Confines the system pointer to the game's rectangle while the game shows its cursor, so the
// pointer cannot wander over the status bar; otherwise the pointer may leave the window.
void Apply_Mouse_Rect() {
  if (!s.window) return;
  const bool whole = s.limit_x0 <= 0 && s.limit_y0 <= 0 && s.limit_x1 >= 639 && s.limit_y1 >= 199;
  if (!s.mouse_visible || whole) {
    SDL_SetWindowMouseRect(s.window, nullptr);
    return;
  }
  double sx, sy;
  Output_Scale(sx, sy);
  const SDL_Rect r = sdl_host::Mouse_To_Output_Rect(Current_View(), s.limit_x0, s.limit_y0, s.limit_x1, s.limit_y1);
  const SDL_Rect w{static_cast<int>(std::ceil(r.x / sx)), static_cast<int>(std::ceil(r.y / sy)),
                   std::max(1, static_cast<int>(r.w / sx)), std::max(1, static_cast<int>(r.h / sy))};
  SDL_SetWindowMouseRect(s.window, &w);
}

void Flush_Mirror(bool end_line) {
  if (end_line && !s.mirror.empty() && s.mirror.back() != '\n') s.mirror += '\n';
  const std::size_t cut = s.mirror.rfind('\n');
  if (cut == std::string::npos) return;
  std::fwrite(s.mirror.data(), 1, cut + 1, stdout);
  std::fflush(stdout);
  s.mirror.erase(0, cut + 1);
}

// ---- Presenting

void Draw_Cursor(std::uint32_t* px) {
  // A small arrow, hot spot at its tip; 'X' outline, 'o' fill.
  static const char* arrow[] = {"X", "XX", "XoX", "XooX", "XoooX", "XooooX", "XoooooX", "XooooXX", "XoXoX", "XX XoX", "   XoX", "    XX"};
  const int cx = s.mouse_x / 2, cy = s.mouse_y;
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
  if (s.mouse_visible) Draw_Cursor(converted);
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

bool Changed() {
  const Shown& w = s.shown;
  if (!w.valid || w.mode != s.mode) return true;
  if (s.mode == Host_Mode::Text) return w.console.chars != s.console.chars || w.console.attrs != s.console.attrs;
  if (w.cursor != s.mouse_visible) return true;
  if (s.mouse_visible && (w.cursor_x != s.mouse_x / 2 || w.cursor_y != s.mouse_y)) return true;
  return std::memcmp(w.frame.data(), s.frame, sizeof s.frame) != 0 ||
         std::memcmp(w.palette.data(), s.palette, sizeof s.palette) != 0;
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
  w.cursor = s.mouse_visible;
  w.cursor_x = s.mouse_x / 2;
  w.cursor_y = s.mouse_y;
  w.valid = true;
}

// Presents if the display rate allows and something visible changed. Inside a display frame
// it does not even look (the comparison is the costly part) and returns when to look again;
// otherwise it returns time_point::max().
Clock::time_point Present_If_Changed() {
  if (!s.renderer) return Clock::time_point::max();
  const Clock::time_point allowed = s.last_present + s.refresh;
  if (Clock::now() < allowed) return allowed;
  if (Changed()) Present();
  return Clock::time_point::max();
}

// ---- Events

void Toggle_Fullscreen() {
  const bool full = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  s.shown.valid = false;
}

void Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: s.quit = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) s.quit = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        s.shown.valid = false;
        Apply_Mouse_Rect();
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      const Uint16 mod = e.key.keysym.mod;
      // Window keys: never seen by the game.
      const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
      if ((enter && (mod & KMOD_ALT)) || (sc == SDL_SCANCODE_F11 && !(mod & KMOD_CTRL))) {
        if (!e.key.repeat) Toggle_Fullscreen();
        s.swallow_text = true;
        break;
      }
      if (sc == SDL_SCANCODE_F11) {  // Ctrl+F11: 4:3 or square pixels
        if (!e.key.repeat) s.aspect = s.aspect == Aspect::Four_Three ? Aspect::Square : Aspect::Four_Three;
        s.shown.valid = false;
        Apply_Mouse_Rect();
        break;
      }
      const int code = sdl_host::Set1_Code(sc);
      if (code >= 0) s.latest_event = code;  // auto-repeat arrives as repeated presses
      std::string entry = sdl_host::Keydown_Entry(sc, mod, s.swallow_text);
      if (!entry.empty()) s.typed.push_back(std::move(entry));
      break;
    }
    case SDL_KEYUP: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      if (sc == SDL_SCANCODE_F11) break;
      if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) break;
      const int code = sdl_host::Set1_Code(sc);
      if (code >= 0) s.latest_event = code | 0x80;
      break;
    }
    case SDL_TEXTINPUT:
      if (s.swallow_text) {
        s.swallow_text = false;
        break;
      }
      for (char c : sdl_host::Dos_Text(e.text.text)) s.typed.emplace_back(1, c);
      break;
    case SDL_MOUSEMOTION: Set_Mouse_From_Window(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        s.mouse_left = e.type == SDL_MOUSEBUTTONDOWN;
        if (s.mouse_left) s.click_latched = true;
      }
      Set_Mouse_From_Window(e.button.x, e.button.y);
      break;
    default: break;
  }
}

void Drain_Events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

// Sleeps until the deadline, presenting what changes as soon as the display rate allows.
void Sleep_Until(Clock::time_point deadline) {
  // Taking in events costs a trip to the window system; a few milliseconds late is unnoticed,
  // and runs of tiny waits (a hole dug pixel by pixel) would otherwise pay it thousands of times.
  const Clock::time_point now = Clock::now();
  if (now - s.last_drain >= 4ms) {
    s.last_drain = now;
    Drain_Events();
  }
  for (;;) {
    const Clock::time_point due = Present_If_Changed();
    if (Clock::now() >= deadline) return;
    std::this_thread::sleep_until(std::min(deadline, due));
  }
}

void End_If_Closed() {
  if (!s.quit) return;
  s.quit = false;  // delivered once
  throw Host_End_Request{0};
}

// Every input read: take in events, end on a closed window, and yield when the game has not
// paced itself since this kind of read was last made (a loop that only polls sleeps here).
template <class Found>
void Input_Poll(Poll_Kind kind, Found found) {
  Drain_Events();
  End_If_Closed();
  const bool paced = s.waits_seen[kind] != s.waits;
  s.waits_seen[kind] = s.waits;
  if (found() || paced) {
    Present_If_Changed();
    return;
  }
  Clock::time_point wake = Clock::now() + Idle_Yield;
  wake = std::min(wake, Present_If_Changed());
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
  SDL_Event e;
  if (ms > 0 && SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
    Handle(e);
    Drain_Events();
  }
  Present_If_Changed();
  End_If_Closed();
}

double Seconds_Since_Midnight_Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const double fraction = std::chrono::duration<double>(since_epoch).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (fraction - std::floor(fraction));
}
}  // namespace

// ---- Start and stop

bool Host_Sdl_Start() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "ordnax: no display: %s\n", SDL_GetError());
    return false;
  }
  s.window = SDL_CreateWindow("Ordnax", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
  if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED);
  if (s.window && !s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (s.renderer) {
    s.graphics = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    s.text = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 400);
  }
  if (!s.graphics || !s.text) {
    std::fprintf(stderr, "ordnax: cannot open the window: %s\n", SDL_GetError());
    SDL_Quit();
    return false;
  }
  SDL_DisplayMode dm;
  if (SDL_GetWindowDisplayMode(s.window, &dm) == 0 && dm.refresh_rate >= 30)
    s.refresh = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / dm.refresh_rate));
  SDL_ShowCursor(SDL_DISABLE);  // the game's own cursor is drawn into the picture when it wants one
  SDL_StartTextInput();
  if (const char* path = std::getenv("ORDNAX_RECORD"); path && *path) recorder.Start(path);
  s.start = Clock::now();
  s.day_offset = Seconds_Since_Midnight_Now();
  s.pace = s.start;
  return true;
}

void Host_Sdl_Stop(int status) {
  Flush_Mirror(true);
  recorder.Stop();
  if (status != 0 && s.window) {
    // A fatal message is on the console: keep it readable until a key, a close or a minute.
    s.mode = Host_Mode::Text;
    s.typed.clear();
    const Clock::time_point until = Clock::now() + 60s;
    while (!s.quit && s.typed.empty() && Clock::now() < until) {
      Present_If_Changed();
      if (SDL_WaitEventTimeout(nullptr, 100)) Drain_Events();
    }
  }
  if (s.graphics) SDL_DestroyTexture(s.graphics);
  if (s.text) SDL_DestroyTexture(s.text);
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  s.graphics = s.text = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  SDL_Quit();
}

bool Host_Sdl_Read_Back(std::vector<std::uint32_t>& pixels, int& w, int& h) {
  if (!s.renderer) return false;
  SDL_GetRendererOutputSize(s.renderer, &w, &h);
  Render();
  pixels.assign(static_cast<std::size_t>(w) * h, 0);
  return SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
}

long long Host_Sdl_Present_Count() { return s.presents; }

void Host_Sdl_Present_Now() { Present(); }

double Host_Sdl_Requested_Wait_Seconds() { return s.requested_wait; }

void Host_Sdl_Pump() { Drain_Events(); }

void Host_Sdl_Resize(int w, int h) {
  SDL_SetWindowSize(s.window, w, h);
  Drain_Events();
  s.shown.valid = false;
}

// ---- The host calls

// The text console lives on behind the graphics screen: the game clears it when it wants to.
void Host_Set_Mode(Host_Mode mode) { s.mode = mode; }
Host_Mode Host_Current_Mode() { return s.mode; }
std::uint8_t* Host_Frame() { return s.frame; }
std::uint8_t* Host_Palette() { return s.palette; }

void Host_Text_Colour(int foreground, int background) { s.console.Set_Colour(foreground, background); }
void Host_Text_Clear() {
  Flush_Mirror(true);
  s.console.Clear();
}
void Host_Text_Locate(int row, int column) {
  if (row - 1 != s.console.row) Flush_Mirror(true);
  s.console.Locate(row, column);
}
void Host_Text_Write(std::string_view text) {
  s.console.Write(text, &s.mirror);
  Flush_Mirror(false);
}

std::string Host_Read_Key() {
  Input_Poll(Poll_Read_Key, [] { return !s.typed.empty(); });
  if (s.typed.empty()) return "";
  std::string key = std::move(s.typed.front());
  s.typed.pop_front();
  recorder.Typed(key);
  return key;
}

int Host_Poll_Keyboard() {
  Input_Poll(Poll_Keyboard, [] { return true; });
  s.typed.clear();
  recorder.Polled(s.latest_event);
  return s.latest_event;
}

bool Host_Mouse_Reset() {
  s.limit_x0 = s.limit_y0 = 0;
  s.limit_x1 = 639;
  s.limit_y1 = 199;
  s.mouse_visible = false;
  Apply_Mouse_Rect();
  return true;  // a windowing system always has a pointer
}
void Host_Mouse_Show(bool visible) {
  s.mouse_visible = visible;
  Apply_Mouse_Rect();
}
int Host_Mouse_X() {
  Drain_Events();
  return s.mouse_x;
}
int Host_Mouse_Y() {
  Drain_Events();
  return s.mouse_y;
}
bool Host_Mouse_Left() {
  // A quick click can be pressed and released between two reads: the press still counts once.
  Input_Poll(Poll_Mouse, [] { return s.mouse_left || s.click_latched; });
  const bool down = s.mouse_left || s.click_latched;
  if (s.click_latched) recorder.Line("mouse " + std::to_string(s.mouse_x) + " " + std::to_string(s.mouse_y) + "\nclick");
  s.click_latched = false;
  return down;
}
void Host_Mouse_Limit(int x_min, int y_min, int x_max, int y_max) {
  s.limit_x0 = x_min;
  s.limit_y0 = y_min;
  s.limit_x1 = x_max;
  s.limit_y1 = y_max;
  s.mouse_x = Clamp_X(s.mouse_x);
  s.mouse_y = Clamp_Y(s.mouse_y);
  Apply_Mouse_Rect();
}

float Host_Clock() {
  const Clock::time_point now = Clock::now();
  if (now - s.last_clock_service > 16ms) {  // loops that only read the clock still show the screen
    s.last_clock_service = now;
    Drain_Events();
    Present_If_Changed();
  }
  const double elapsed = std::chrono::duration<double>(now - s.start).count();
  return static_cast<float>(std::fmod(s.day_offset + elapsed, 86400.0));
}

void Host_Wait_Counts(long long counts, long long delay_count) {
  ++s.waits;
  if (counts <= 0 || delay_count <= 0) return;
  s.requested_wait += Host_Delay_Unit_Seconds * static_cast<double>(counts) / static_cast<double>(delay_count);
  const Clock::time_point now = Clock::now();
  if (s.pace < now - Max_Lag) s.pace = now;
  s.pace += std::chrono::duration_cast<Clock::duration>(Unit * (static_cast<double>(counts) / static_cast<double>(delay_count)));
  if (s.pace - now >= 1ms) Sleep_Until(s.pace);
}

bool Host_Pause_Until_Key(double seconds, std::string_view key) {
  ++s.waits;
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    Drain_Events();
    End_If_Closed();
    while (!s.typed.empty()) {
      const std::string k = std::move(s.typed.front());
      s.typed.pop_front();
      if (k == key) {
        recorder.Typed(k);
        return true;
      }
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    const Clock::time_point wake = std::min(deadline, Present_If_Changed());
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<long long>(ms, 1)))) Handle(e);
  }
}

bool Host_Mailbox_Open() { return mailbox.Create(); }
int Host_Mailbox_Read() { return mailbox.Read(); }
void Host_Mailbox_Write(int value) { mailbox.Write(static_cast<std::uint8_t>(value)); }

bool Host_Mailbox_Wait_Idle(double seconds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (mailbox.Read() != 0) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(200us);  // the server answers within a millisecond or two
  }
  return true;
}

bool Host_Start_Sound_Server() { return Start_Sound_Process(); }

bool Host_Write_File(std::string_view game_path, const std::string& bytes, std::string& error) {
  return Write_File_Replacing(Host_Path(game_path), bytes, error);
}

std::uint64_t Host_Free_Memory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size) : 0;
}

std::uint32_t Host_Random_Seed() {
  if (recorder.file) return Script_Seed(recorder.seed, recorder.reseeds++);
  static std::random_device device;
  return device();
}

