// SPDX-License-Identifier: GPL-2.0-or-later
// Guests: friends on other computers who open the game's link in a web browser, watch the
// picture, hear the sound and play the seats the host gives them (ordnax --host). The network
// runs on threads of its own (remote_server.cpp, Boost.Beast on Asio); the game's single thread
// meets it only here, through the SDL host, which feeds it what it presents and the sound the
// game commands, and reads the guests' input for the Host_Guest_* calls of host.h. Every call
// here is safe from the game's thread while the network runs, and cheap when it does not run.
// docs/remote.md has the page's protocol.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/guest_desk.h"

// ---- Start and stop (the game's entry)

// Renders a music module (the bytes of a .MOD file) once through as a WAV file of 16-bit mono
// PCM at `rate`; false with why when it is no module. The entry hands in the module player's
// (sndsrv/module_wav.h), which the host does not include.
using Remote_Music_Renderer = bool (*)(std::vector<std::uint8_t> module, int rate, std::string& wav, std::string& why);

struct Remote_Options {
  std::string address = "0.0.0.0";  // where to listen: an IPv4 address or "localhost"; "0.0.0.0" is every interface
  int port = 28645;                 // 0: a free port the system picks
  std::string web_dir;              // the guests' page: index.html and what it loads
  std::string data_dir;             // the game's DATA tree, for the sound files the page plays
  Remote_Music_Renderer render_music = nullptr;  // without it, the page gets no music
};
// Listens and serves on threads of its own. `join_url` is the link for guests: an http://
// address of this machine with the session's secret key in its fragment. False, with why in
// `error`, when it cannot listen.
bool Remote_Start(const Remote_Options& options, std::string& join_url, std::string& error);
// Closes every connection and ends the threads. Safe to call when never started.
void Remote_Stop();
bool Remote_Running();

// Called from a network thread whenever a guest's input or a connection change arrives, so that
// a host sleeping in a wait for input wakes (the SDL host pushes an event).
void Remote_Set_Wake(void (*wake)());

// ---- What the guests see and hear (the SDL host, on the game's thread)

// The picture the host has just presented: width x height palette indices (320 x 200 graphics,
// or the 640 x 400 text console drawn with its font), and 256 colours of 8-bit red, green, blue.
// Copied; each guest gets what changed since what it last got, at most at the display rate.
void Remote_Publish_Picture(int width, int height, const std::uint8_t* pixels, const std::uint8_t* rgb);
// A code the game wrote into the sound server's mailbox (once for each code, though the game
// writes it twice), with the lines of the command file that goes with it (empty for an effect
// or the goodbye). The page plays the same effects and music at the same volumes.
void Remote_Sound(int code, const std::vector<std::string>& command_lines);

// ---- The guests' input (the SDL host's Host_Guest_* calls, on the game's thread)

// The guest the game waits on now (0: none). A guest's input counts only while the game waits
// on it: everything else it sends is dropped, never kept for later, and the queue starts empty
// each time the game begins to wait on it.
void Remote_Listen(int guest);
// The next input of the guest listened to, oldest first; false when none is waiting.
bool Remote_Next_Input(int guest, Guest_Input& input);

// Guests are numbered 1, 2, ... in the order they first came ("GUEST 1"); a guest who drops and
// comes back with the same link on the same browser keeps its number. At most 7 can play;
// connections past them only watch.
// The numbers of the guests connected now, in that order.
std::vector<int> Remote_Connected_Guests();
// Seconds since the guest's connection dropped; 0 while connected, or for an unknown guest.
double Remote_Away_Seconds(int guest);
// Tells a guest which seat it holds (player 1..8 and its name; 0 for none: it watches), for the
// line under its picture.
void Remote_Seat(int guest, int player, const std::string& name);
