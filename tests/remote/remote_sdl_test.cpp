// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL host hosting guests, on SDL's dummy video driver with a page over 127.0.0.1: what the
// window presents reaches the page, each sound code the game writes reaches it once, a guest's
// input reaches the Host_Guest_* reads only while the game listens to it, and the window's
// title counts the guests; without --host the title is the game's name alone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "host/command_line.h"
#include "host/host.h"
#include "host/host_sdl.h"
#include "host/remote.h"
#include "host/sound_protocol.h"
#include "page.h"

using page::Bytes;
using page::Page;
using namespace std::chrono_literals;

namespace {
// The host's window, found as SDL knows it (the host keeps it to itself).
SDL_Window* Window() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// Takes in the events (the network's wake-ups among them) until `done`, for at most 3 s.
template <typename Done>
bool Pump_Until(Done done) {
  for (int i = 0; i < 300; ++i) {
    Host_Sdl_Pump();
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(RemoteSdl, TheWindowsPictureSoundAndTitleReachTheGuests) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  Run_Options.sound = false;  // no server: the codes still reach the guests

  // Not hosting: the title is the game's name, whatever the game says it waits for.
  ASSERT_TRUE(Host_Sdl_Start());
  Host_Waiting_For("GUEST 2");
  EXPECT_STREQ(SDL_GetWindowTitle(Window()), "Ordnax");
  Host_Sdl_Stop(0);

  Remote_Options options;
  options.address = "127.0.0.1";
  options.port = 0;
  std::string url, error;
  ASSERT_TRUE(Remote_Start(options, url, error)) << error;
  const int port = std::stoi(url.substr(url.rfind(':') + 1));
  std::string key;
  const std::string hex = url.substr(url.find("/#") + 2);
  for (std::size_t i = 0; i < 16; ++i) key += static_cast<char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  ASSERT_TRUE(Host_Sdl_Start());
  Host_Waiting_For("");
  EXPECT_STREQ(SDL_GetWindowTitle(Window()), "Ordnax - 0 guests");

  Page p(port);
  ASSERT_TRUE(p.Send("\x01" + key + std::string(16, 't')));
  EXPECT_EQ(p.Next().value_or(""), Bytes({0x81, 1, 0}));
  EXPECT_EQ(p.Next().value_or(""), Bytes({0x82, 0}));
  EXPECT_TRUE(Pump_Until([] { return std::string(SDL_GetWindowTitle(Window())) == "Ordnax - 1 guest"; }));
  Host_Waiting_For("GUEST 1");
  EXPECT_STREQ(SDL_GetWindowTitle(Window()), "Ordnax - 1 guest - waiting for GUEST 1");
  EXPECT_EQ(Host_Guests(), std::vector<int>({1}));

  // The frame through its palette at 8 bits.
  Host_Set_Mode(Host_Mode::Graphics);
  Host_Frame()[7 * 320 + 11] = 5;
  Host_Palette()[5 * 3] = 63;
  Host_Palette()[5 * 3 + 2] = 21;
  Host_Sdl_Present_Now();
  page::Picture picture;
  while (auto m = p.Next(300ms)) picture = page::Parse_Picture(*m);  // the latest
  ASSERT_TRUE(picture.ok);
  EXPECT_EQ(std::vector<int>({picture.width, picture.height}), std::vector<int>({320, 200}));
  ASSERT_EQ(picture.palette.size(), 768u);
  EXPECT_EQ(static_cast<std::uint8_t>(picture.palette[15]), 255);
  EXPECT_EQ(static_cast<std::uint8_t>(picture.palette[17]), 85);
  EXPECT_EQ(picture.pixels[static_cast<std::size_t>((7 - picture.y) * picture.w + 11 - picture.x)], 5);

  // The console, 640 x 400 in its sixteen colours.
  Host_Set_Mode(Host_Mode::Text);
  Host_Text_Colour(15, 1);
  Host_Text_Clear();
  Host_Text_Locate(1, 1);
  Host_Text_Write("\xDB");  // a full block: every pixel of the cell in the foreground
  Host_Sdl_Present_Now();
  const page::Picture console = page::Parse_Picture(p.Next().value_or(""));
  ASSERT_TRUE(console.ok);
  EXPECT_EQ(console.flags, 3);
  EXPECT_EQ(std::vector<int>({console.width, console.height, console.w, console.h}),
            std::vector<int>({640, 400, 640, 400}));
  EXPECT_EQ(console.pixels[5 * 640 + 3], 15);
  EXPECT_EQ(console.pixels[5 * 640 + 8], 1);  // the next cell, cleared in the background
  EXPECT_EQ(console.palette.substr(15 * 3, 3), std::string(3, '\xFF'));

  // Each code once, though the game writes it twice, with the command file written before it.
  std::string ignored;
  ASSERT_TRUE(Host_Write_File(Command_File, "DATA\\SOUNDS\\BOOM.WAV\r\nDATA\\SOUNDS\\TICK.WAV\r\n", ignored));
  Write_Code(Host_Mailbox_Write, Sound_Code::Load_Sounds);
  EXPECT_EQ(p.Next().value_or(""), Bytes({0x84, 1}) + "/sound/BOOM.WAV\n/sound/TICK.WAV\n\n\n\n\n\n");
  Write_Code(Host_Mailbox_Write, Effect_Code(Sound_Id::Tick));
  Write_Code(Host_Mailbox_Write, Effect_Code(Sound_Id::Tick));
  Write_Code(Host_Mailbox_Write, Sound_Code::Idle);
  EXPECT_EQ(p.Next().value_or(""), Bytes({0x84, 2, 7}));
  EXPECT_EQ(p.Next().value_or(""), Bytes({0x84, 2, 7}));
  EXPECT_FALSE(p.Next(200ms));

  // The guest's input only while the game listens to it; the name on its page in UTF-8.
  ASSERT_TRUE(p.Send(Bytes({3, 'z'})));
  std::this_thread::sleep_for(100ms);
  Host_Guest_Listen(1);
  EXPECT_EQ(Host_Guest_Read_Key(1), "");
  ASSERT_TRUE(p.Send(Bytes({3, 'q'})));
  ASSERT_TRUE(p.Send(Bytes({2, 75})));
  ASSERT_TRUE(p.Send(Bytes({4, 100, 0, 50, 0, 1})));
  EXPECT_TRUE(Pump_Until([] { return Host_Guest_Mouse_X(1) == 100; }));
  EXPECT_EQ(Host_Guest_Read_Key(1), "q");
  EXPECT_EQ(Host_Guest_Poll_Keyboard(1), 75);
  EXPECT_EQ(Host_Guest_Poll_Keyboard(1), -1);
  EXPECT_EQ(Host_Guest_Mouse_Y(1), 50);
  EXPECT_TRUE(Host_Guest_Mouse_Left(1));
  EXPECT_EQ(Host_Guest_Read_Key(2), "");
  Host_Guest_Seat(1, 2, "J\x81RG");
  EXPECT_EQ(p.Next().value_or(""), Bytes({0x82, 2}) + "J\xC3\xBCRG");

  // The host's end ends the hosting.
  Host_Sdl_Stop(0);
  EXPECT_FALSE(Remote_Running());
  EXPECT_TRUE(p.Closed());
}
}  // namespace
