// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host on SDL's dummy video driver: events pushed into SDL's queue stand in for a
// player, and what a present would show is read back from the renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ai/kinds.h"
#include "core/state.h"
#include "flow/program.h"
#include "host/host.h"
#include "host/host_sdl.h"
#include "host/mailbox.h"
#include "host/sdl_internal.h"
#include "screen/input.h"
#include "seats/seats.h"
#include "sound/sound.h"

namespace {
std::string Record_Path() { return "/tmp/ordnax-sdl-test-record-" + std::to_string(getpid()) + ".txt"; }
std::string Pad_Mapping_Path() { return "/tmp/ordnax-sdl-test-pads-" + std::to_string(getpid()) + ".txt"; }

// The test pads: virtual joysticks SDL knows no mapping for by itself, each a game controller
// only by the player's own mappings, one in SDL_GAMECONTROLLERCONFIG and one in the file
// SDL_GAMECONTROLLERCONFIG_FILE names. A GUID is the bus (virtual), a checksum SDL leaves out of
// the match, the vendor and the product.
constexpr Uint16 Test_Pad_Vendor = 0x1234, Env_Pad_Product = 0x5678, File_Pad_Product = 0x5679;
const char* const Test_Pad_Buttons =
    "a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,leftshoulder:b9,rightshoulder:b10,"
    "dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,";

class Sdl_Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    // ORDNAX_TEST_VIDEODRIVER=x11 runs the same tests in a real window (tests/checks/check_sdl_host_x11.sh).
    const char* driver = SDL_getenv("ORDNAX_TEST_VIDEODRIVER");
    SDL_setenv("SDL_VIDEODRIVER", driver ? driver : "dummy", 1);
    SDL_setenv("ORDNAX_RECORD", Record_Path().c_str(), 1);
    SDL_setenv("SDL_GAMECONTROLLERCONFIG",
               (std::string("ff000000341200007856000000007600,Test Pad,") + Test_Pad_Buttons).c_str(), 1);
    std::ofstream(Pad_Mapping_Path()) << "ff000000341200007956000000007600,Test Pad," << Test_Pad_Buttons
                                      << "platform:Linux,\n";
    SDL_setenv("SDL_GAMECONTROLLERCONFIG_FILE", Pad_Mapping_Path().c_str(), 1);
    // The dummy driver's window never has the focus, without which SDL holds a pad's input back.
    SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ASSERT_TRUE(Host_Sdl_Start());
  }
  void TearDown() override {
    Host_Sdl_Stop(0);
    std::remove(Record_Path().c_str());
    std::remove(Pad_Mapping_Path().c_str());
  }
};
const auto* environment = ::testing::AddGlobalTestEnvironment(new Sdl_Environment);

void Push_Key(Uint32 type, SDL_Scancode sc, Uint16 mod = 0, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}
void Push_Text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_PushEvent(&e);
}
void Push_Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}
// Everything typed so far, entry by entry.
std::vector<std::string> Typed() {
  std::vector<std::string> out;
  for (std::string k = Host_Read_Key(); !k.empty(); k = Host_Read_Key()) out.push_back(k);
  return out;
}
std::string Ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

sdl_host::View Window_View() {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  Host_Sdl_Read_Back(px, w, h);
  return sdl_host::Compute_View(w, h, sdl_host::Aspect::Four_Three);
}

// The frame or the palette written as the game writes them: through a fresh call each time,
// which is what tells the host to look for a change.
struct Fresh {
  std::uint8_t* (*get)();
  std::uint8_t& operator[](int i) const { return get()[i]; }
};

class SdlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    Host_Sdl_Pump();
    Host_Poll_Keyboard();  // starts each test with an empty queue
  }
};
}  // namespace

TEST_F(SdlHost, KeysBecomeSetOneScanCodesWithRepeats) {
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  EXPECT_EQ(Host_Poll_Keyboard(), 72);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_UP, 0, true);  // auto-repeat: the press again
  EXPECT_EQ(Host_Poll_Keyboard(), 72);
  Push_Key(SDL_KEYUP, SDL_SCANCODE_UP);
  EXPECT_EQ(Host_Poll_Keyboard(), 72 + 128);
  const struct {
    SDL_Scancode sc;
    int code;
  } table[] = {
      {SDL_SCANCODE_DOWN, 80},   {SDL_SCANCODE_LEFT, 75},   {SDL_SCANCODE_RIGHT, 77},     {SDL_SCANCODE_ESCAPE, 1},
      {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_SPACE, 57},  {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
      {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_Z, 44},
      {SDL_SCANCODE_X, 45},      {SDL_SCANCODE_1, 2},       {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_KP_8, 72},
      {SDL_SCANCODE_KP_2, 80},   {SDL_SCANCODE_KP_4, 75},   {SDL_SCANCODE_KP_6, 77},      {SDL_SCANCODE_F1, 59}};
  for (const auto& t : table) {
    Push_Key(SDL_KEYDOWN, t.sc);
    EXPECT_EQ(Host_Poll_Keyboard(), t.code) << SDL_GetScancodeName(t.sc);
  }
}

TEST_F(SdlHost, TypedQueueHoldsOneEntryPerKeyInTheDosEncoding) {
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  Push_Text("a");
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_TAB);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_TAB, KMOD_LSHIFT);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_UP, 0, true);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Push_Text(" ");
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_Q, KMOD_LALT);  // Alt+letter: key-down, then a text event
  Push_Text("q");
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_KP_8);  // keypad with Num Lock on: arrow, not "8"
  Push_Text("8");
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_E);
  Push_Text("\xC3\xA9");  // é is 130 in the DOS code page
  const std::vector<std::string> expected = {"a",     "\r",    "\b",    "\x1b", "\t",    Ext(15), Ext(72), Ext(72),
                                             Ext(80), Ext(75), Ext(77), " ",    Ext(16), Ext(72), "\x82"};
  EXPECT_EQ(Typed(), expected);
}

// The game's held-key table for the arrows after polls, whatever happened between two polls:
// a key released is never left held, and a release or press is handed one per poll in order.
TEST_F(SdlHost, HeldKeyTableNeverKeepsAReleasedKey) {
  struct Event {
    Uint32 type;
    SDL_Scancode sc;
    bool repeat = false;
  };
  struct Phase {
    std::vector<Event> events;  // pushed, then one poll
    std::string held;           // the arrows the table holds after it: U(p) R(ight) L(eft)
  };
  const Uint32 D = SDL_KEYDOWN, U = SDL_KEYUP;
  const SDL_Scancode Up = SDL_SCANCODE_UP, Right = SDL_SCANCODE_RIGHT, Left = SDL_SCANCODE_LEFT;
  const struct {
    const char* name;
    std::vector<Phase> phases;
  } cases[] = {
      {"release A then press B", {{{{D, Up}}, "U"}, {{{U, Up}, {D, Right}}, ""}, {{}, "R"}, {{{U, Right}}, ""}}},
      {"press and release A while B is held",
       {{{{D, Right}}, "R"}, {{{D, Up}, {U, Up}}, "R"}, {{}, "R"}, {{{U, Right}}, ""}}},
      {"repeat of B after A is released",
       {{{{D, Up}}, "U"}, {{{D, Right}}, "UR"}, {{{U, Up}, {D, Right, true}}, "R"}, {{}, "R"}, {{{U, Right}}, ""}}},
      {"two keys released together",
       {{{{D, Up}}, "U"}, {{{D, Left}}, "UL"}, {{{U, Up}, {U, Left}}, "L"}, {{}, ""}, {{}, ""}}},
      {"a press and release both between two polls", {{{{D, Up}, {U, Up}}, ""}, {{}, ""}}},
      {"released, pressed again before the poll", {{{{D, Up}}, "U"}, {{{U, Up}, {D, Up}}, "U"}, {{{U, Up}}, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (SDL_Scancode sc : {Up, Right, Left}) Push_Key(SDL_KEYUP, sc);
    for (int i = 0; i < 4; ++i) Poll_Keyboard();
    ASSERT_EQ(KeyDown(Scan_Up) + KeyDown(Scan_Right) + KeyDown(Scan_Left), 0);
    int poll = 0;
    for (const Phase& phase : c.phases) {
      for (const Event& e : phase.events) Push_Key(e.type, e.sc, 0, e.repeat);
      Poll_Keyboard();
      std::string held;
      if (KeyDown(Scan_Up)) held += 'U';
      if (KeyDown(Scan_Right)) held += 'R';
      if (KeyDown(Scan_Left)) held += 'L';
      EXPECT_EQ(held, phase.held) << "after poll " << ++poll;
    }
  }
}

TEST_F(SdlHost, WindowKeysNeverReachTheGame) {
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_X);
  Push_Text("x");
  Push_Key(SDL_KEYUP, SDL_SCANCODE_X);
  EXPECT_EQ(Host_Poll_Keyboard(), 45 + 128);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
  Push_Key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_F11);
  Push_Key(SDL_KEYUP, SDL_SCANCODE_F11);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_LCTRL);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_LCTRL);
  Host_Sdl_Pump();
  EXPECT_TRUE(Typed().empty());
  EXPECT_EQ(Host_Poll_Keyboard(), 45 + 128);
}

// Tab held plays a game of computers alone eight times as fast, and is then no key of the
// game's: the two-second wait for a key ends by itself, in a quarter of a second. Let go in
// the middle of a wait, the rest of it goes at the game's pace. With a person or a guest in
// the game (a guest away has a computer standing in), Tab is a key as it always was, and the
// waits keep their length.
TEST_F(SdlHost, TabHeldFastForwardsOnlyAGameOfComputersAlone) {
  using Steady = std::chrono::steady_clock;
  auto seconds_of = [](const std::function<void()>& wait) {
    const Steady::time_point t0 = Steady::now();
    wait();
    return std::chrono::duration<double>(Steady::now() - t0).count();
  };
  const struct {
    const char* name;
    int kind1, kind2, guest1;
    bool fast;
  } seatings[] = {
      {"two computers", 1, 4, 0, true},
      {"a person and a computer", 0, 1, 0, false},
      {"a computer standing in for a guest", 2, 1, 1, false},
  };
  Assign_Defaults();  // a delay unit of the start value's counts, and no player seated
  NumPlayers = 2;
  for (const auto& s : seatings) {
    SCOPED_TRACE(s.name);
    PlayerKind(1) = static_cast<Integer>(s.kind1);
    PlayerKind(2) = static_cast<Integer>(s.kind2);
    PlayerGuest(1) = static_cast<Integer>(s.guest1);
    Host_Allow_Fast_Forward(Only_Computers_Seated());
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_TAB);
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_TAB, 0, true);
    const double demo_wait = seconds_of(Wait_Key_Or_Demo);
    if (s.fast) {
      EXPECT_GT(demo_wait, 0.1);  // not ended by Tab as a key
      EXPECT_LT(demo_wait, 2.0 / 3);
      EXPECT_TRUE(Typed().empty());
      EXPECT_NE(Host_Poll_Keyboard(), 15);
      std::thread letting_go([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Push_Key(SDL_KEYUP, SDL_SCANCODE_TAB);
      });
      // 50 ms at eight times the pace is 0.4 s of the second's wait; the rest takes 0.6 s.
      const double let_go = seconds_of([] { Host_Wait_Counts(40, 1); });
      letting_go.join();
      EXPECT_GT(let_go, 0.4);
      EXPECT_LT(let_go, 1.0);
    } else {
      EXPECT_LT(demo_wait, 0.1);                           // Tab was the key it waited for
      EXPECT_EQ(Typed(), std::vector<std::string>{"\t"});  // the repeat, as any held key repeats
      EXPECT_EQ(Host_Poll_Keyboard(), 15);
      // Half a second at the game's pace (less what the pacing makes up of the last wait, which
      // Tab ended early), not an eighth of it.
      EXPECT_GT(seconds_of([] { Host_Wait_Counts(20, 1); }), 0.3);
      Push_Key(SDL_KEYUP, SDL_SCANCODE_TAB);
      EXPECT_EQ(Host_Poll_Keyboard(), 15 + 128);
    }
  }
  Host_Allow_Fast_Forward(false);
  Assign_Defaults();
}

TEST_F(SdlHost, ClosingTheWindowEndsTheGameAtTheNextPoll) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  try {
    Host_Read_Key();
    FAIL() << "no end";
  } catch (const Host_End_Request& end) {
    EXPECT_EQ(end.status, 0);
  }
}

// A close or a signal ends the game within a tenth of a second in every kind of wait, however
// long the wait was meant to be: a pause that answers keys, a counted pause (the time bomb's
// tick is 60 units), a menu waiting for a key, a target prompt waiting for the button.
TEST_F(SdlHost, ClosingEndsEveryKindOfWaitAtOnce) {
  using Steady = std::chrono::steady_clock;
  const struct {
    const char* name;
    std::function<void()> wait;
  } waits[] = {
      {"a pause", [] { Host_Pause_Until_Key(10.0, "x"); }},
      {"a counted pause", [] { Host_Wait_Counts(400LL * 1'000'000'000LL, 1'000'000'000LL); }},
      {"a key wait",
       [] {
         while (Host_Read_Key().empty()) {
         }
       }},
      {"a mouse-button wait",
       [] {
         while (!Host_Mouse_Left()) {
         }
       }},
  };
  const struct {
    const char* name;
    std::function<void()> close;
  } closes[] = {
      {"SDL_QUIT",
       [] {
         SDL_Event e{};
         e.type = SDL_QUIT;
         SDL_PushEvent(&e);
       }},
      {"SIGTERM", [] { kill(getpid(), SIGTERM); }},
      {"SIGINT", [] { kill(getpid(), SIGINT); }},
      {"SIGHUP", [] { kill(getpid(), SIGHUP); }},
  };
  Host_Sdl_End_On_Signals();
  for (const auto& w : waits) {
    for (const auto& c : closes) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.name);
      Steady::time_point closed{};
      std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        closed = Steady::now();
        c.close();
      });
      int status = -1;
      try {
        w.wait();
      } catch (const Host_End_Request& end) {
        status = end.status;
      }
      const Steady::time_point ended = Steady::now();
      closer.join();
      EXPECT_EQ(status, 0);
      EXPECT_LT(ended - closed, std::chrono::milliseconds(100));
    }
  }
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

TEST(SdlView, LetterboxedViewsAtSeveralSizes) {
  using sdl_host::Aspect;
  const struct {
    int w, h;
    Aspect aspect;
    sdl_host::View view;
  } cases[] = {
      {960, 720, Aspect::Four_Three, {0, 0, 960, 720}},   {1920, 1080, Aspect::Four_Three, {240, 0, 1440, 1080}},
      {640, 900, Aspect::Four_Three, {0, 210, 640, 480}}, {960, 720, Aspect::Square, {0, 60, 960, 600}},
      {1280, 800, Aspect::Square, {0, 0, 1280, 800}},     {333, 211, Aspect::Four_Three, {26, 0, 281, 211}},
  };
  for (const auto& c : cases) {
    const sdl_host::View v = sdl_host::Compute_View(c.w, c.h, c.aspect);
    EXPECT_EQ(v.x, c.view.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.view.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.w, c.view.w) << c.w << "x" << c.h;
    EXPECT_EQ(v.h, c.view.h) << c.w << "x" << c.h;
  }
}

TEST(SdlView, MouseMappingIsExactAndItsRectangleRoundTrips) {
  using sdl_host::Aspect;
  for (auto [w, h, aspect] : {std::tuple{960, 720, Aspect::Four_Three}, std::tuple{1920, 1080, Aspect::Four_Three},
                              std::tuple{1280, 1024, Aspect::Square}, std::tuple{2560, 1600, Aspect::Square}}) {
    const sdl_host::View v = sdl_host::Compute_View(w, h, aspect);
    // Every half-pixel column and every row is reached, in order, across the picture.
    int last_x = -1, last_y = -1, mx, my;
    for (int ox = v.x; ox < v.x + v.w; ++ox) {
      sdl_host::Output_To_Mouse(v, ox, v.y, mx, my);
      ASSERT_TRUE(mx == last_x || mx == last_x + 1) << ox;
      last_x = mx;
    }
    for (int oy = v.y; oy < v.y + v.h; ++oy) {
      sdl_host::Output_To_Mouse(v, v.x, oy, mx, my);
      ASSERT_TRUE(my == last_y || my == last_y + 1) << oy;
      last_y = my;
    }
    EXPECT_EQ(last_x, 639);
    EXPECT_EQ(last_y, 199);
    // The battlefield rectangle: its output points map inside it, the ones around it outside.
    const SDL_Rect r = sdl_host::Mouse_To_Output_Rect(v, 0, 0, 639, 178);
    sdl_host::Output_To_Mouse(v, r.x + r.w - 1, r.y + r.h - 1, mx, my);
    EXPECT_EQ(my, 178);
    sdl_host::Output_To_Mouse(v, r.x, r.y + r.h, mx, my);
    EXPECT_EQ(my, 179);
    const SDL_Rect mid = sdl_host::Mouse_To_Output_Rect(v, 100, 50, 200, 60);
    sdl_host::Output_To_Mouse(v, mid.x, mid.y, mx, my);
    EXPECT_EQ(mx, 100);
    EXPECT_EQ(my, 50);
    sdl_host::Output_To_Mouse(v, mid.x - 1, mid.y - 1, mx, my);
    EXPECT_EQ(mx, 99);
    EXPECT_EQ(my, 49);
    sdl_host::Output_To_Mouse(v, mid.x + mid.w, mid.y + mid.h, mx, my);
    EXPECT_EQ(mx, 201);
    EXPECT_EQ(my, 61);
  }
}

TEST_F(SdlHost, MouseMotionMapsToHalfPixelsAndIsClamped) {
  auto move = [](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  };
  ASSERT_TRUE(Host_Mouse_Reset());
  const sdl_host::View v = Window_View();
  move(v.x + v.w - 1, v.y + v.h - 1);
  EXPECT_EQ(Host_Mouse_X(), 639);
  EXPECT_EQ(Host_Mouse_Y(), 199);
  move(v.x, v.y);
  EXPECT_EQ(Host_Mouse_X(), 0);
  EXPECT_EQ(Host_Mouse_Y(), 0);
  move(v.x + v.w / 2, v.y + v.h / 2);
  EXPECT_EQ(Host_Mouse_X(), 320);
  EXPECT_EQ(Host_Mouse_Y(), 100);
  Host_Mouse_Limit(0, 0, 639, 178);
  move(v.x + v.w / 2, v.y + v.h - 1);
  EXPECT_EQ(Host_Mouse_X(), 320);
  EXPECT_EQ(Host_Mouse_Y(), 178);
  Host_Mouse_Limit(400, 150, 200, 20);  // upside down: held at its low corner
  move(v.x + v.w - 1, v.y + v.h - 1);
  EXPECT_EQ(Host_Mouse_X(), 400);
  EXPECT_EQ(Host_Mouse_Y(), 150);
  Host_Mouse_Reset();
}

TEST_F(SdlHost, PresentShowsTheFrameThroughThePalette) {
  Host_Set_Mode(Host_Mode::Graphics);
  const Fresh frame{Host_Frame}, pal{Host_Palette};
  for (int i = 0; i < 64000; ++i) frame[i] = 1;
  frame[100 * 320 + 160] = 200;
  pal[3] = 0, pal[4] = 21, pal[5] = 42;       // colour 1
  pal[600] = 63, pal[601] = 1, pal[602] = 0;  // colour 200
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(Host_Sdl_Read_Back(px, w, h));
  const sdl_host::View v = sdl_host::Compute_View(w, h, sdl_host::Aspect::Four_Three);
  // The output pixel at the centre of screen pixel (x, y).
  auto at = [&](double x, double y) {
    const int ox = v.x + static_cast<int>((x + 0.5) * v.w / 320), oy = v.y + static_cast<int>((y + 0.5) * v.h / 200);
    return px[static_cast<std::size_t>(oy * w + ox)] & 0xFFFFFF;
  };
  EXPECT_EQ(at(10, 10), 0x0055AAu);    // 6-bit (0, 21, 42) as (0, 85, 170)
  EXPECT_EQ(at(160, 100), 0xFF0400u);  // 63 -> 255, 1 -> 4
  EXPECT_EQ(at(161, 100), 0x0055AAu);
  EXPECT_EQ(at(160, 101), 0x0055AAu);
  if (v.x > 0) {
    EXPECT_EQ(px[static_cast<std::size_t>(h / 2 * w)] & 0xFFFFFF, 0u);  // letterbox bars are black
  }
}

TEST_F(SdlHost, PresentsOnlyWhenSomethingVisibleChanged) {
  Host_Set_Mode(Host_Mode::Graphics);
  Host_Wait_Counts(2, 1);  // two delay units: enough to present whatever is pending
  const long long base = Host_Sdl_Present_Count();
  Host_Wait_Counts(2, 1);
  Host_Read_Key();
  EXPECT_EQ(Host_Sdl_Present_Count(), base);  // an idle screen costs nothing
  Host_Palette()[3 * 7] ^= 1;                 // a palette change alone is visible
  Host_Wait_Counts(2, 1);
  EXPECT_EQ(Host_Sdl_Present_Count(), base + 1);
  Host_Frame()[5] ^= 1;
  Host_Wait_Counts(2, 1);
  EXPECT_EQ(Host_Sdl_Present_Count(), base + 2);
  // Many changes inside one display frame are one present.
  for (int i = 0; i < 5; ++i) {
    Host_Frame()[6] ^= 1;
    Host_Wait_Counts(1, 100);
  }
  EXPECT_LE(Host_Sdl_Present_Count(), base + 4);
}

// A present draws only what changed since the last one (the pixels, a palette entry's pixels,
// the cursor's old and new place, the console's rows): after any run of changes the window must
// show exactly what a whole redraw of the same screen shows, at any window size.
TEST_F(SdlHost, WhatChangedIsDrawnAsAWholeRedrawDrawsIt) {
  const Fresh frame{Host_Frame}, pal{Host_Palette};
  auto read = [] {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(Host_Sdl_Read_Back(px, w, h));
    return px;
  };
  auto whole_redraw = [&](int w, int h) {
    Host_Sdl_Resize(w, h);  // the same size again: the next present draws everything
    return read();
  };
  const std::function<void()> steps[] = {
      [&] { frame[0] = 7, frame[64000 - 1] = 9, frame[100 * 320 + 5] = 3; },
      [&] { pal[3 * 3] = 63; },  // only colour 3's pixel changes
      [&] {
        for (int i = 0; i < 768; ++i) pal[i] = static_cast<std::uint8_t>(63 - pal[i]);
      },  // the flash
      [&] { Host_Mouse_Show(true); },
      [&] {
        for (int y = 40; y < 44; ++y) frame[y * 320 + 200] = 4;
        Push_Motion(700, 300);  // the cursor moves: its old place shows the frame again
        Host_Sdl_Pump();
      },
      [&] { Push_Motion(1, 1), Host_Sdl_Pump(); },
      [&] { Host_Mouse_Show(false); },
      [&] { Host_Set_Mode(Host_Mode::Text), Host_Text_Write("LINE ONE\n"); },
      [&] { Host_Text_Locate(25, 70), Host_Text_Write("corner"); },
      [&] { Host_Set_Mode(Host_Mode::Graphics); },
  };
  for (auto [w, h] : {std::pair{960, 720}, std::pair{333, 211}, std::pair{200, 150}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Host_Set_Mode(Host_Mode::Graphics);
    for (int i = 0; i < 64000; ++i) frame[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 2 : 1);
    for (int i = 0; i < 768; ++i) pal[i] = static_cast<std::uint8_t>(i * 7 % 64);
    Host_Sdl_Resize(w, h);
    read();
    int step = 0;
    for (const auto& change : steps) {
      change();
      const std::vector<std::uint32_t> shown = read();
      ASSERT_EQ(shown, whole_redraw(w, h)) << "after step " << step;
      ++step;
    }
  }
  Host_Sdl_Resize(960, 720);
  Host_Mouse_Reset();
}

// The game's cursor is drawn over the picture, never into the frame, and leaves no trace.
TEST_F(SdlHost, TheCursorIsDrawnOnTopAndLeavesNoTrace) {
  Host_Set_Mode(Host_Mode::Graphics);
  for (int i = 0; i < 64000; ++i) Host_Frame()[i] = 1;
  Host_Palette()[3] = 0, Host_Palette()[4] = 0, Host_Palette()[5] = 42;
  ASSERT_TRUE(Host_Mouse_Reset());
  Host_Mouse_Show(true);
  const sdl_host::View v = Window_View();
  auto screen_pixel = [&](int x, int y) {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    Host_Sdl_Read_Back(px, w, h);
    const int ox = v.x + static_cast<int>((x + 0.5) * v.w / 320), oy = v.y + static_cast<int>((y + 0.5) * v.h / 200);
    return px[static_cast<std::size_t>(oy * w + ox)] & 0xFFFFFF;
  };
  Push_Motion(v.x + v.w / 4, v.y + v.h / 4);  // mouse (160, 50): screen pixel (80, 50)
  Host_Sdl_Pump();
  EXPECT_EQ(screen_pixel(80, 50), 0x000000u);  // the arrow's tip, outlined in black
  EXPECT_EQ(screen_pixel(81, 52), 0xFFFFFFu);  // its white fill
  Push_Motion(v.x + v.w * 3 / 4, v.y + v.h * 3 / 4);
  Host_Sdl_Pump();
  EXPECT_EQ(screen_pixel(80, 50), 0x0000AAu);
  EXPECT_EQ(screen_pixel(81, 52), 0x0000AAu);
  EXPECT_EQ(screen_pixel(240, 150), 0x000000u);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(Host_Frame()[i], 1) << i;
  Host_Mouse_Show(false);
  EXPECT_EQ(screen_pixel(240, 150), 0x0000AAu);
  Host_Mouse_Reset();
}

// A run of small waits with a change at every step (a shell's flight: 240 steps a second) is
// shown at the display rate, once a frame, and keeps its length.
TEST_F(SdlHost, AnAnimationIsPresentedOnceADisplayFrame) {
  Host_Set_Mode(Host_Mode::Graphics);
  Host_Wait_Counts(2, 1);
  const long long presents = Host_Sdl_Present_Count();
  const auto t0 = std::chrono::steady_clock::now();
  for (int step = 0; step < 240; ++step) {
    Host_Frame()[step] ^= 0x55;
    Host_Wait_Counts(1, 6);  // 1/6 of a delay unit
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double fps = static_cast<double>(Host_Sdl_Present_Count() - presents) / seconds;
  EXPECT_NEAR(seconds, 240 * Host_Delay_Unit_Seconds / 6, 0.03);
  EXPECT_GE(fps, 40);
  EXPECT_LE(fps, 61);
}

// F11 and Alt+Enter fill the display and come back, and the picture is letterboxed into the
// output the renderer really has after each toggle: nothing cropped, bars black.
TEST_F(SdlHost, FullScreenTogglesKeepThePictureWhole) {
  Host_Set_Mode(Host_Mode::Graphics);
  for (int i = 0; i < 64000; ++i) Host_Frame()[i] = 1;
  Host_Palette()[3] = 63, Host_Palette()[4] = 0, Host_Palette()[5] = 0;
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  const struct {
    SDL_Scancode sc;
    Uint16 mod;
    int w, h;  // the output after the toggle
  } toggles[] = {{SDL_SCANCODE_F11, 0, display.w, display.h},
                 {SDL_SCANCODE_F11, 0, 960, 720},
                 {SDL_SCANCODE_RETURN, KMOD_LALT, display.w, display.h},
                 {SDL_SCANCODE_RETURN, KMOD_LALT, 960, 720}};
  for (const auto& t : toggles) {
    Push_Key(SDL_KEYDOWN, t.sc, t.mod);
    Push_Key(SDL_KEYUP, t.sc, t.mod);
    Host_Sdl_Pump();
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(Host_Sdl_Read_Back(px, w, h));
    EXPECT_EQ(w, t.w);
    EXPECT_EQ(h, t.h);
    const sdl_host::View v = sdl_host::Compute_View(w, h, sdl_host::Aspect::Four_Three);
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * w + x)] & 0xFFFFFF; };
    EXPECT_EQ(at(v.x, v.y), 0xFF0000u) << w << "x" << h;
    EXPECT_EQ(at(v.x + v.w - 1, v.y + v.h - 1), 0xFF0000u) << w << "x" << h;
    if (v.x > 0) {
      EXPECT_EQ(at(v.x - 1, h / 2), 0u) << w << "x" << h;
    }
  }
  EXPECT_TRUE(Typed().empty());
}

TEST_F(SdlHost, TextConsoleIsDrawnWithItsColours) {
  Host_Set_Mode(Host_Mode::Text);
  Host_Text_Colour(14, 1);
  Host_Text_Clear();
  Host_Text_Write("#");
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(Host_Sdl_Read_Back(px, w, h));
  // The first cell is 8 x 16 console pixels, 1.5 x 1.8 window pixels each: blue behind,
  // some yellow in the glyph.
  bool yellow = false;
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 12; ++x) yellow |= (px[static_cast<std::size_t>(y * w + x)] & 0xFFFFFF) == 0xFFFF55u;
  EXPECT_TRUE(yellow);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0x0000AAu);
  Host_Text_Colour(7, 0);
  Host_Text_Clear();
}

// In the window a delay unit is a fixed real time, so the start-up calibration's count paces
// nothing: it takes a few hundredths of a second, not three, and still gives clock reads a
// second, as a tenth of a second of reading the clock flat out counts them.
TEST(SdlStartUp, SpeedCalibrationIsBriefAndCountsClockReadsASecond) {
  const double seconds = Host_Speed_Count_Seconds();
  EXPECT_GE(seconds, 0.01);
  EXPECT_LE(seconds, 0.03);
  const float t0 = Host_Clock();
  long long reads = 0;
  for (float elapsed = 0; elapsed < 0.1f; elapsed = Host_Clock() - t0) ++reads;
  const double reads_a_second = static_cast<double>(reads) * 10;

  DelayCount = 15000;
  const auto start = std::chrono::steady_clock::now();
  Init_Speed();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  // DelayCount = 2 * Floor((15000 + c1 + c2 + c3) / 3)
  const double counted = (static_cast<double>(DelayCount) / 2 * 3 - 15000) / 3;
  EXPECT_GT(counted, reads_a_second / 4);  // wide: a busy machine may take the CPU away a while
  EXPECT_LT(counted, reads_a_second * 4);
}

// No server beside the test program: the client gives the sound up at once and every later
// command returns at once. A server that never answers is given up after the first wait.
TEST(SdlSound, NoServerCostsOnlyTheSound) {
  const auto t0 = std::chrono::steady_clock::now();
  Init_SndSrv();
  Load_Sounds();
  Set_Volume(50, 75);
  Play_Sound(Sound_Id::Boom_3);
  Close_SndSrv();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));

  ASSERT_TRUE(Host_Mailbox_Open());
  Host_Mailbox_Write(7);  // nobody will ever clear it
  const auto t1 = std::chrono::steady_clock::now();
  EXPECT_FALSE(Host_Mailbox_Wait_Idle(0.05));
  EXPECT_GE(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(50));
  Host_Mailbox_Write(0);
  EXPECT_TRUE(Host_Mailbox_Wait_Idle(0.05));
}

TEST_F(SdlHost, AQuickClickIsSeenOnce) {
  auto button = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 100;
    SDL_PushEvent(&e);
  };
  button(SDL_MOUSEBUTTONDOWN);
  button(SDL_MOUSEBUTTONUP);  // released before the game looks
  EXPECT_TRUE(Host_Mouse_Left());
  EXPECT_FALSE(Host_Mouse_Left());
  button(SDL_MOUSEBUTTONDOWN);  // held: down at every read
  EXPECT_TRUE(Host_Mouse_Left());
  EXPECT_TRUE(Host_Mouse_Left());
  button(SDL_MOUSEBUTTONUP);
  EXPECT_FALSE(Host_Mouse_Left());
}

TEST_F(SdlHost, PlayIsRecordedAsAScript) {
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  EXPECT_EQ(Host_Read_Key(), "\r");
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  for (int i = 0; i < 3; ++i) Host_Poll_Keyboard();
  Push_Key(SDL_KEYUP, SDL_SCANCODE_UP);
  Host_Poll_Keyboard();
  std::ifstream in(Record_Path());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("# Played in the window. Replay: ordnax-headless --seed ", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"key Enter", "hold Up 3"}));
  std::remove(Record_Path().c_str());
}

// Up released and Right pressed between two polls: the window's table lets Up go, and the
// recording holds each arrow for the polls the table held it, so the replay turns and powers
// the barrel as the window did.
TEST_F(SdlHost, ARecordingHoldsTheKeysTheWindowHeld) {
  Push_Key(SDL_KEYUP, SDL_SCANCODE_UP);
  Push_Key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  for (int i = 0; i < 3; ++i) Poll_Keyboard();
  int up_polls = 0, right_polls = 0;
  auto poll = [&] {
    Poll_Keyboard();
    up_polls += KeyDown(Scan_Up);
    right_polls += KeyDown(Scan_Right);
  };
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  for (int i = 0; i < 3; ++i) poll();
  Push_Key(SDL_KEYUP, SDL_SCANCODE_UP);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  for (int i = 0; i < 3; ++i) poll();
  Push_Key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  for (int i = 0; i < 2; ++i) poll();
  EXPECT_EQ(up_polls, 3);
  EXPECT_EQ(right_polls, 2);
  std::ifstream in(Record_Path());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"hold Up 3", "hold Right 2"}));
  std::remove(Record_Path().c_str());
}

namespace {
// A test pad plugged in while the game runs; the host opens it as a game controller at its next
// look at the events. The joystick moves it, as a player's hands would.
struct Test_Pad {
  int index = -1;
  SDL_Joystick* joystick = nullptr;
  explicit Test_Pad(Uint16 product) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // no mapping of SDL's own
    desc.naxes = 4;
    desc.nbuttons = 15;
    desc.vendor_id = Test_Pad_Vendor;
    desc.product_id = product;
    desc.name = "Test Pad";
    index = SDL_JoystickAttachVirtualEx(&desc);
    joystick = SDL_JoystickOpen(index);
    Host_Sdl_Pump();
  }
  ~Test_Pad() {
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    SDL_JoystickUpdate();
    Host_Sdl_Pump();
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    SDL_JoystickUpdate();  // the joystick's news become SDL's game controller events
  }
  void Axis(SDL_GameControllerAxis axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(value));
    SDL_JoystickUpdate();
  }
};
}  // namespace

// Pads plugged in during the game, each by a mapping of the player's, are this PC's keyboard:
// A, B, Start and the shoulders type and hold their keys, the other buttons nothing; the d-pad
// and the left stick past its dead zone hold the arrows, which repeat as held keys do.
TEST_F(SdlHost, PadsPluggedInPlayAsTheKeyboard) {
  ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
  for (const Uint16 product : {Env_Pad_Product, File_Pad_Product}) {
    SCOPED_TRACE(product);
    Test_Pad pad(product);
    ASSERT_TRUE(SDL_IsGameController(pad.index));
    const struct {
      SDL_GameControllerButton button;
      const char* typed;
      int code;
    } table[] = {{SDL_CONTROLLER_BUTTON_A, " ", 57},
                 {SDL_CONTROLLER_BUTTON_B, "\x1b", 1},
                 {SDL_CONTROLLER_BUTTON_START, "\r", 28},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "z", 44},
                 {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "x", 45},
                 {SDL_CONTROLLER_BUTTON_DPAD_UP, "\0H", 72}};
    for (const auto& t : table) {
      pad.Button(t.button, true);
      EXPECT_EQ(Typed(), std::vector<std::string>{std::string(t.typed, t.code == 72 ? 2 : 1)}) << t.code;
      EXPECT_EQ(Host_Poll_Keyboard(), t.code);
      pad.Button(t.button, false);
      EXPECT_EQ(Host_Poll_Keyboard(), t.code + 128);
    }
    for (const auto button : {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_BACK,
                              SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_LEFTSTICK}) {
      pad.Button(button, true);
      pad.Button(button, false);
    }
    EXPECT_TRUE(Typed().empty());
    EXPECT_EQ(Host_Poll_Keyboard(), 72 + 128);

    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 10000);  // inside the dead zone: nothing
    EXPECT_EQ(Host_Poll_Keyboard(), 72 + 128);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);
    EXPECT_EQ(Host_Poll_Keyboard(), 77);
    SDL_Delay(650);  // held past the first repeat, half a second on
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    const std::vector<std::string> repeats = Typed();  // typed until it was let go
    EXPECT_GE(repeats.size(), 2u);
    for (const std::string& k : repeats) EXPECT_EQ(k, Ext(77));
    EXPECT_EQ(Host_Poll_Keyboard(), 77 + 128);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);  // aslant: both arrows, each seen by a poll
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
    EXPECT_EQ(Typed(), (std::vector<std::string>{Ext(77), Ext(72)}));
    EXPECT_EQ(Host_Poll_Keyboard(), 77);
    EXPECT_EQ(Host_Poll_Keyboard(), 72);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(Host_Poll_Keyboard(), 77 + 128);
    EXPECT_EQ(Host_Poll_Keyboard(), 72 + 128);
  }
  {
    Test_Pad pad(Env_Pad_Product);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(Host_Poll_Keyboard(), 80);
  }
  EXPECT_EQ(Host_Poll_Keyboard(), 80 + 128);  // unplugged while held: let go
}

// While the cursor shows, the right stick moves it, the waits for input waking for its steps,
// and A is the button; hidden, the stick does nothing.
TEST_F(SdlHost, APadMovesTheCursorAndClicks) {
  Test_Pad pad(Env_Pad_Product);
  Host_Mouse_Reset();
  Host_Mouse_Move(320, 100);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  SDL_Delay(50);
  EXPECT_EQ(Host_Mouse_X(), 320);
  Host_Mouse_Show(true);
  const auto start = std::chrono::steady_clock::now();
  while (Host_Mouse_X() == 320 && std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
    EXPECT_FALSE(Host_Mouse_Left());
  // An idle read sleeps up to 100 ms unless something wakes it: the cursor's step does.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  SDL_Delay(200);
  EXPECT_GT(Host_Mouse_X(), 360);  // 480 half pixels a second at full tilt
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  const int x = Host_Mouse_X();
  SDL_Delay(50);
  EXPECT_EQ(Host_Mouse_X(), x);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(Host_Mouse_Left());
  EXPECT_TRUE(Typed().empty());  // the button, not Space
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_FALSE(Host_Mouse_Left());
  Host_Mouse_Show(false);
}

namespace {
// A pad playing the real game in step with it: at each input read the next step is taken once
// its condition on the game holds and its pause since the last step has passed, as a player
// waits for the screen before pressing.
struct Pad_Step {
  std::function<bool()> when;
  std::function<void(Test_Pad&)> act;
};
struct Pad_Player {
  Test_Pad* pad = nullptr;
  std::vector<Pad_Step> steps;
  std::size_t next = 0;
  std::chrono::steady_clock::time_point last{}, give_up{};
  bool gave_up = false;
};
Pad_Player pad_player;

void Pad_Player_Read(sdl_host::Poll_Kind) {
  Pad_Player& p = pad_player;
  const auto now = std::chrono::steady_clock::now();
  if (now > p.give_up) {  // stuck: the window is closed, and the test sees how far it came
    p.gave_up = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return;
  }
  if (p.next == p.steps.size() || now - p.last < std::chrono::milliseconds(60)) return;
  const Pad_Step& step = p.steps[p.next];
  if (step.when && !step.when()) return;
  step.act(*p.pad);
  p.last = now;
  ++p.next;
}

void Tap(std::vector<Pad_Step>& steps, SDL_GameControllerButton button, int times = 1,
         std::function<bool()> when = nullptr) {
  for (int i = 0; i < times; ++i) {
    steps.push_back({i == 0 ? when : nullptr, [button](Test_Pad& pad) { pad.Button(button, true); }});
    steps.push_back({nullptr, [button](Test_Pad& pad) { pad.Button(button, false); }});
  }
}
}  // namespace

// The pad alone plays a tournament of one round in the real game, from the start-up log to the
// goodbye: Start and A through the screens, the d-pad through the menus and the shop, Start on
// an empty name for a random one, Right and Left to choose who plays, the shoulders through the
// weapons, and the time bomb put on BO's tank with the right stick and A.
TEST_F(SdlHost, APadPlaysAWholeTournament) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ordnax-sdl-pad-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(ORDNAX_DATA_DIR, dir / "DATA", fs::copy_options::recursive);
  fs::remove_all(dir / "DATA" / "CONFIG");
  const fs::path previous = fs::current_path();
  fs::current_path(dir);

  Test_Pad pad(Env_Pad_Product);
  std::vector<Pad_Step> steps;
  Tap(steps, SDL_CONTROLLER_BUTTON_START);         // "Press any key to start..."
  Tap(steps, SDL_CONTROLLER_BUTTON_A);             // the title
  Tap(steps, SDL_CONTROLLER_BUTTON_START);         // NEW TOURNAMENT
  Tap(steps, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3);  // to GAMES
  Tap(steps, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 9);  // 10 down to 1
  Tap(steps, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 2);  // to START GAME
  Tap(steps, SDL_CONTROLLER_BUTTON_START);
  Tap(steps, SDL_CONTROLLER_BUTTON_START);  // AL's seat: a random name
  std::string seat_after_right;
  Tap(steps, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the second seat: a computer...
  steps.push_back({nullptr, [&](Test_Pad&) { seat_after_right = std::to_string(PlayerKind(2)); }});
  Tap(steps, SDL_CONTROLLER_BUTTON_DPAD_LEFT);                                             // ...no, a person
  Tap(steps, SDL_CONTROLLER_BUTTON_START);                                                 // and a random name
  Tap(steps, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 15, [] { return !PlayerName(2).empty(); });  // the time bomb
  Tap(steps, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);                                            // bought
  Tap(steps, SDL_CONTROLLER_BUTTON_START, 2);                                              // both leave the shop
  int weapon_stepped = -1, bo_x = -1;
  Tap(steps, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1,
      [] { return Host_Current_Mode() == Host_Mode::Graphics && CurrentPlayer == 1 && Inventory(1, 16) == 1; });
  Tap(steps, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  steps.push_back({nullptr, [&](Test_Pad&) { weapon_stepped = CurrentWeapon; }});
  Tap(steps, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  Tap(steps, SDL_CONTROLLER_BUTTON_A, 1, [] { return CurrentWeapon == 16; });  // fire: the prompt
  steps.push_back({[] { return sdl_host::mouse.visible; },
                   [&](Test_Pad& p) {
                     bo_x = TankX(2);
                     p.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
                   }});
  steps.push_back(
      {[&] { return sdl_host::mouse.x / 2 >= bo_x + 3; }, [](Test_Pad& p) { p.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0); }});
  Tap(steps, SDL_CONTROLLER_BUTTON_A);  // placed
  // BO's tank gone: A through its taunt and the screens of the winners.
  Tap(steps, SDL_CONTROLLER_BUTTON_A, 1, [] { return TankModel(2) == -1; });
  Tap(steps, SDL_CONTROLLER_BUTTON_A, 3);
  Tap(steps, SDL_CONTROLLER_BUTTON_DPAD_UP);  // BACK TO MAIN MENU
  Tap(steps, SDL_CONTROLLER_BUTTON_START);
  Tap(steps, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 3);  // QUIT
  Tap(steps, SDL_CONTROLLER_BUTTON_START);
  steps.push_back({nullptr, [](Test_Pad& p) { p.Button(SDL_CONTROLLER_BUTTON_START, true); }});  // the goodbye
  // The runner's seed 2, as its pad test has it: the same landscapes and names, and a time bomb
  // that goes off (two in seven are duds).
  sdl_host::Recorder_Stop();
  sdl_host::Recorder_Options seeded;
  seeded.seed = 2;
  sdl_host::Recorder_Start(seeded);
  pad_player = Pad_Player{&pad, steps, 0, {}, std::chrono::steady_clock::now() + std::chrono::seconds(40)};
  sdl_host::Before_Input_Read = Pad_Player_Read;
  int status = -1;
  try {
    Main_Program();
  } catch (const Host_End_Request& end) {
    status = end.status;  // the goodbye ends the game
  }
  sdl_host::Before_Input_Read = nullptr;
  pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  sdl_host::Recorder_Stop();
  sdl_host::Recorder_Options as_before;
  as_before.script = Record_Path();
  sdl_host::Recorder_Start(as_before);
  fs::current_path(previous);
  const Pad_Player played = std::exchange(pad_player, Pad_Player{});

  EXPECT_FALSE(played.gave_up) << "stuck after " << played.next << " of " << steps.size() << " steps";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(played.next, steps.size());
  EXPECT_EQ(NumGames, 1);
  EXPECT_EQ(seat_after_right, "1");
  EXPECT_EQ(PlayerKind(2), 0);
  EXPECT_EQ(PlayerName(1), "DIGBY DUGOUT");  // drawn from the list, as the runner draws them
  EXPECT_EQ(PlayerName(2), "GRANNY GRENADE");
  EXPECT_EQ(weapon_stepped, 0);
  EXPECT_EQ(Inventory(1, 16), 0);  // the time bomb was used
  EXPECT_GE(ShotX, bo_x);
  EXPECT_LE(ShotX, bo_x + 9);
  EXPECT_EQ(RoundRanking(1), PlayerName(1));  // BO's tank went with the bomb
  Assign_Defaults();
  fs::remove_all(dir);
}

// ---- Replays

namespace {
// A recording whose lines come at the reads after this moment: `reads` counted from the next
// read of the game's, `at` seconds from now.
Recorded Line_At(Recorded::Kind kind, int reads, double at) {
  Recorded line;
  line.kind = kind;
  line.read = sdl_host::Input_Reads() + static_cast<unsigned long long>(reads);
  line.time = sdl_host::Play_Time() + at;
  return line;
}
Recorded Key_At(const std::string& entry, int reads, double at) {
  Recorded line = Line_At(Recorded::Key, reads, at);
  line.entry = entry;
  return line;
}
double Seconds_Since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

// Each input reaches the game at the read it was taken at and nowhere else, as the keyboard and
// the mouse would have put it (the recorder writes it down again as it was); the player's own
// keys and mouse reach nothing; the replay ends at the read after the run's last, at its end's
// moment.
TEST_F(SdlHost, AReplayPutsEachInputAtItsReadAndThePlayerNowhere) {
  Recording recording;
  Recorded hold = Line_At(Recorded::Hold, 4, 0);
  hold.scan = Scan_Up;
  hold.a = 2;
  Recorded where = Line_At(Recorded::Mouse, 7, 0);
  where.a = 100;
  where.b = 50;
  recording.lines = {Key_At("x", 3, 0), hold, where, Line_At(Recorded::Click, 7, 0), Line_At(Recorded::End, 8, 0.3)};
  const auto start = std::chrono::steady_clock::now();
  sdl_host::Replay_Start(recording, recording.lines.size(), false);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  Push_Text("a");
  Push_Motion(10, 10);
  EXPECT_EQ(Host_Read_Key(), "");
  EXPECT_EQ(Host_Read_Key(), "");
  EXPECT_EQ(Host_Read_Key(), "x");
  std::vector<int> polls;
  for (int i = 0; i < 3; ++i) polls.push_back(Host_Poll_Keyboard());
  EXPECT_EQ(polls, (std::vector<int>{Scan_Up, Scan_Up, Scan_Up | 0x80}));
  EXPECT_TRUE(Host_Mouse_Left());
  EXPECT_EQ(Host_Mouse_X(), 100);
  EXPECT_EQ(Host_Mouse_Y(), 50);
  EXPECT_FALSE(Host_Mouse_Left());
  EXPECT_THROW(Host_Read_Key(), Host_End_Request);
  EXPECT_GE(Seconds_Since(start), 0.3);
  EXPECT_FALSE(sdl_host::Replaying());
  std::ifstream in(Record_Path());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"key x", "hold Up 2", "mouse 100 50", "click"}));
  std::remove(Record_Path().c_str());
}

// Tab held plays eight times the pace, Space pauses and goes on, Esc ends the replay at once.
TEST_F(SdlHost, AReplaysKeysArePauseFastAndEnd) {
  Recording recording;
  recording.lines = {Key_At("x", 1, 0.8), Key_At("y", 2, 0.9), Key_At("z", 3, 60)};
  sdl_host::Replay_Start(recording, recording.lines.size(), false);
  auto start = std::chrono::steady_clock::now();
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_TAB);
  EXPECT_EQ(Host_Read_Key(), "x");
  EXPECT_LT(Seconds_Since(start), 0.4);  // 0.8 s of play in a tenth
  EXPECT_GE(Seconds_Since(start), 0.08);
  Push_Key(SDL_KEYUP, SDL_SCANCODE_TAB);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Push_Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  start = std::chrono::steady_clock::now();
  std::thread go_on([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  });
  EXPECT_EQ(Host_Read_Key(), "y");  // 0.1 s of play, after the pause
  go_on.join();
  EXPECT_GE(Seconds_Since(start), 0.45);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  start = std::chrono::steady_clock::now();
  EXPECT_THROW(Host_Read_Key(), Host_End_Request);
  EXPECT_LT(Seconds_Since(start), 1.0);
  EXPECT_FALSE(sdl_host::Replaying());
  Push_Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  Push_Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  Host_Sdl_Pump();
  Typed();
  std::remove(Record_Path().c_str());
}

// What the window took, recorded into a file and read back, is played back at the same reads:
// a held arrow, a key no script can name, the mouse and a click.
TEST_F(SdlHost, ARecordingPlaysBackWhatThePlayerDid) {
  const std::string path = Record_Path() + ".ordnax-replay";
  sdl_host::Recorder_Stop();
  sdl_host::Recorder_Options into;
  into.recording = path;
  sdl_host::Recorder_Start(into);
  ASSERT_TRUE(Host_Mouse_Reset());
  const sdl_host::View v = Window_View();
  const int cx = v.x + v.w / 2, cy = v.y + v.h / 2;  // the middle: 320, 100
  // The same reads, live with the player's events before them or replayed without.
  auto play = [cx, cy](bool live) {
    auto before = [live](const std::function<void()>& push) {
      if (live) push();
      Host_Sdl_Pump();
    };
    std::vector<std::string> seen;
    auto poll = [&] { seen.push_back(std::to_string(Host_Poll_Keyboard())); };
    before([] { Push_Key(SDL_KEYDOWN, SDL_SCANCODE_DOWN); });
    poll();
    poll();
    before([] { Push_Key(SDL_KEYUP, SDL_SCANCODE_DOWN); });
    poll();
    before([] { Push_Key(SDL_KEYDOWN, SDL_SCANCODE_Q, KMOD_LALT); });  // Alt+Q: no script names it
    seen.push_back(Host_Read_Key());
    seen.push_back(Host_Read_Key());
    before([cx, cy] {
      Push_Motion(cx, cy);
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = cx;
      e.button.y = cy;
      SDL_PushEvent(&e);
      e.type = SDL_MOUSEBUTTONUP;
      SDL_PushEvent(&e);
    });
    seen.push_back(std::to_string(Host_Mouse_X()) + "," + std::to_string(Host_Mouse_Y()));
    seen.push_back(Host_Mouse_Left() ? "click" : "");
    return seen;
  };
  const auto played = play(true);
  sdl_host::Recorder_Stop();
  EXPECT_EQ(played, (std::vector<std::string>{"80", "80", "208", Ext(0x10), "", "320,100", "click"}));
  Recording recording;
  std::string refusal;
  ASSERT_TRUE(Read_Recording(path, recording, refusal)) << refusal;
  std::remove(path.c_str());
  ASSERT_FALSE(recording.lines.empty());
  // Played again from here: its reads counted from now, at once.
  const unsigned long long reads = sdl_host::Input_Reads(), first = recording.lines.front().read;
  for (Recorded& line : recording.lines) {
    line.read = line.read - first + reads + 1;
    line.time = sdl_host::Play_Time();
  }
  sdl_host::Recorder_Options as_before;
  as_before.script = Record_Path();
  sdl_host::Recorder_Start(as_before);
  sdl_host::Replay_Start(recording, recording.lines.size() - 1, false);  // up to its end
  EXPECT_EQ(play(false), played);
  sdl_host::Replay_End();
}

// A resume is silent until it goes on live, yet the sound server is set up meanwhile (the
// effects, the volumes), and the music the game last started in the part played unseen starts
// as it goes live, not with the next piece.
TEST_F(SdlHost, AResumeStartsTheMusicItLeftPlayingAsItGoesLive) {
  // A mailbox and a command file of its own: the other tests' processes use the shared ones.
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ordnax-sdl-music-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  ASSERT_TRUE(Host_Mailbox_Open());
  Host_Mailbox_Write(Sound_Code::Idle);
  // The server's part: each code it takes, with the command file as it found it.
  Mailbox server;
  ASSERT_TRUE(server.Open(Mailbox_File));
  std::vector<std::string> heard;
  std::atomic<bool> done{false};
  std::thread serving([&] {
    while (!done) {
      const std::uint8_t code = server.Read();
      if (code == Sound_Code::Idle) {
        server.Wait_For_Change(code, std::chrono::milliseconds(5));
        continue;
      }
      std::ifstream file(Command_File, std::ios::binary);
      std::ostringstream text;
      text << file.rdbuf();
      const std::string line = std::to_string(code) + " " + text.str().substr(0, text.str().find('\r'));
      if (heard.empty() || heard.back() != line) heard.push_back(line);  // each code comes twice
      server.Clear_If(code);
    }
  });
  auto command = [](std::uint8_t code, const std::string& lines) {
    std::string error;
    ASSERT_TRUE(Host_Write_File(Command_File, lines, error)) << error;
    Write_Code(Host_Mailbox_Write, code);
    EXPECT_TRUE(Host_Mailbox_Wait_Idle(2.0));
  };
  Recording recording;
  recording.lines = {Key_At("a", 1, 5), Line_At(Recorded::End, 3, 9)};
  sdl_host::Replay_Start(recording, 1, true);
  command(Sound_Code::Load_Sounds, "DATA\\SOUNDS\\BOOM.WAV\r\n");
  command(Sound_Code::Set_Volume, "50 \r\n75 \r\n50 \r\n");
  command(Sound_Code::Play_Music, "DATA\\MUSIC\\MUS1.MOD\r\n1 \r\n1 \r\n1 \r\n0 \r\n");  // the title's
  command(Sound_Code::Stop_Music, "1 \r\n");
  command(Sound_Code::Play_Music, "DATA\\MUSIC\\MUS2.MOD\r\n1 \r\n1 \r\n1 \r\n0 \r\n");  // the round's
  Write_Code(Host_Mailbox_Write, Effect_Code(Sound_Id::Boom_1));
  command(Sound_Code::Set_Volume, "40 \r\n75 \r\n40 \r\n");  // the file no longer names the music
  EXPECT_EQ(Host_Read_Key(), "a");
  EXPECT_EQ(Host_Read_Key(), "");
  EXPECT_EQ(Host_Read_Key(), "");  // the read it was left at: live from here
  EXPECT_FALSE(sdl_host::Replaying());
  done = true;
  serving.join();
  EXPECT_EQ(heard, (std::vector<std::string>{"3 DATA\\SOUNDS\\BOOM.WAV", "4 50 ", "4 40 ", "1 DATA\\MUSIC\\MUS2.MOD"}));
  server.Close();
  fs::current_path(previous);
  fs::remove_all(dir);
  std::remove(Record_Path().c_str());
}

// Where a resume takes the last recording up: after a tournament left by a closed window or a
// crash, all of it; after one left with Esc, before the input that left it; none when the last
// tournament was won or none began.
TEST(Resume, TakesTheLastTournamentUpWhereItWasLeft) {
  using K = Recorded::Kind;
  const struct {
    std::vector<K> kinds;
    std::optional<std::size_t> point;
  } cases[] = {
      {{K::Key, K::Key, K::End}, std::nullopt},
      {{K::Begin, K::Key, K::Won, K::End}, std::nullopt},
      {{K::Begin, K::Key, K::Hold, K::End}, 3},
      {{K::Begin, K::Key, K::Mouse, K::Click, K::Left, K::Key, K::End}, 3},
      {{K::Begin, K::Left, K::End}, 1},
      {{K::Begin, K::Won, K::Begin, K::Key}, 4},
      {{K::Begin, K::Key, K::Left, K::Begin, K::Key, K::Won, K::End}, std::nullopt},
  };
  for (const auto& c : cases) {
    Recording recording;
    for (K kind : c.kinds) {
      recording.lines.emplace_back();
      recording.lines.back().kind = kind;
    }
    EXPECT_EQ(Resume_Point(recording), c.point) << "case of " << c.kinds.size() << " lines";
  }
}

// A resume's clock stands still from the replay's start to its first moment, however long the
// game takes to get there (the start-up's calibration, a busy machine): each input taken up
// again is stamped at the moment it was first played.
TEST_F(SdlHost, AResumeStampsEachInputAtItsOwnMoment) {
  sdl_host::Start_Play_Clock();  // as the window opens, before the replay is known
  Recording recording;
  recording.lines = {Key_At("a", 1, 0.01), Line_At(Recorded::End, 3, 0.02)};
  sdl_host::Replay_Start(recording, 1, true);
  SDL_Delay(50);  // longer than the first input's moment
  EXPECT_EQ(Host_Read_Key(), "a");
  EXPECT_DOUBLE_EQ(sdl_host::Play_Time(), recording.lines[0].time);
  sdl_host::Replay_End();
  std::remove(Record_Path().c_str());
}

// On the virtual clock a recording is played at once and unseen, then the game is the
// player's again from the read where it was left, at the moment it was left.
TEST_F(SdlHost, AResumePlaysUnseenThenGoesOnLive) {
  Recording recording;
  recording.lines = {Key_At("a", 1, 5), Key_At("b", 3, 9), Line_At(Recorded::End, 5, 12)};
  sdl_host::Replay_Start(recording, 2, true);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);  // the player's, dropped while it plays
  const auto start = std::chrono::steady_clock::now();
  const long long presents = Host_Sdl_Present_Count();
  EXPECT_EQ(Host_Read_Key(), "a");
  Host_Frame()[0] ^= 1;
  Host_Wait_Counts(40, 1);  // a second of the game's, passed at once
  EXPECT_EQ(Host_Read_Key(), "");
  EXPECT_EQ(Host_Read_Key(), "b");
  EXPECT_EQ(Host_Read_Key(), "");
  EXPECT_TRUE(sdl_host::Replaying());
  EXPECT_EQ(Host_Sdl_Present_Count(), presents);
  EXPECT_EQ(Host_Read_Key(), "");  // the read it was left at
  EXPECT_FALSE(sdl_host::Replaying());
  EXPECT_LT(Seconds_Since(start), 1.0);
  EXPECT_GE(sdl_host::Play_Time() - recording.lines[2].time, 0);
  Push_Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  EXPECT_EQ(Host_Read_Key(), "\r");
  Host_Sdl_Present_Now();
  EXPECT_GT(Host_Sdl_Present_Count(), presents);
  std::remove(Record_Path().c_str());
}
