// SPDX-License-Identifier: GPL-2.0-or-later
// The game's sound as the guests' page plays it: each code the game writes into the sound
// server's mailbox, with the lines of the command file that goes with it (host/sound_protocol.h),
// becomes the page's sound message (docs/remote.md, kind 0x84), and what is loaded and playing
// is kept for the pages that join later. Pure code.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/sound_protocol.h"

// The page's address of a file the game names: "DATA\SOUNDS\BOOM.WAV" is "/sound/BOOM.WAV" and
// "DATA\MUSIC\MUS1.MOD" is "/music/MUS1.wav", the name of letters, digits and '_' only; "" for
// anything else.
std::string Effect_Url(const std::string& game_name);
std::string Music_Url(const std::string& game_name);

class Remote_Sound_State {
 public:
  // The page's message for one code (written once, however often the game writes it), or ""
  // when it has none: Idle, the goodbye, an unknown code, a command without its lines.
  std::string Take(int code, const std::vector<std::string>& lines);
  // What a page that joins now is told, in order: the effects loaded, the volumes, the music
  // playing. Only what the game has sent so far.
  std::vector<std::string> Join_Messages() const;

 private:
  bool loaded_ = false;
  std::array<std::string, Effect_Slots> effects_;
  bool volumes_ = false;
  int music_volume_ = 0, sound_volume_ = 0;
  std::string music_;  // the address of the music playing, "" for none
  bool music_loops_ = true;
};
