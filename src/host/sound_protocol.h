// SPDX-License-Identifier: GPL-2.0-or-later
// What the game and its sound server say to each other, through the channel the host keeps for
// them (host/places.h). The game writes a code into the one-byte mailbox SNDSRV.MBX; for the
// commands that need more it has first written their lines into the command file SNDSRV.DAT.
// The server acts on the code and clears the mailbox back to Idle. Both programs build on this
// header, the server without the game: values and small inline helpers only.
#pragma once

#include <chrono>
#include <cstdint>

inline constexpr const char* Command_File = "SNDSRV.DAT";
inline constexpr const char* Mailbox_File = "SNDSRV.MBX";

// The effects, slot 1..8 as the game loads them (slot n is the command file's line n) and
// names them where it plays them.
inline constexpr int Effect_Slots = 8;
enum class Sound_Id : int {
  Boom_1 = 1,  // Boom_1..Boom_4: the explosions, drawn at random
  Boom_2 = 2,
  Boom_3 = 3,
  Boom_4 = 4,  // also the flash burst's own
  Shield = 5,  // a shield raised
  Teleport = 6,
  Tick = 7,  // the time bomb counting down
  Dud = 8,   // a time bomb that fails
};

// The codes the game writes into the mailbox.
namespace Sound_Code {
inline constexpr std::uint8_t Idle = 0;
inline constexpr std::uint8_t Play_Music = 1;
inline constexpr std::uint8_t Stop_Music = 2;
inline constexpr std::uint8_t Load_Sounds = 3;
inline constexpr std::uint8_t Set_Volume = 4;
inline constexpr std::uint8_t Quit = 55;
// Slot n is played by Quit + n.
inline constexpr std::uint8_t First_Effect = Quit + 1;
inline constexpr std::uint8_t Last_Effect = Quit + Effect_Slots;
}  // namespace Sound_Code

constexpr std::uint8_t Effect_Code(int slot) { return static_cast<std::uint8_t>(Sound_Code::Quit + slot); }
constexpr std::uint8_t Effect_Code(Sound_Id sound) { return Effect_Code(static_cast<int>(sound)); }
constexpr bool Is_Effect_Code(std::uint8_t code) {
  return code >= Sound_Code::First_Effect && code <= Sound_Code::Last_Effect;
}
constexpr int Effect_Slot(std::uint8_t code) { return code - Sound_Code::Quit; }

// The game writes every code twice in a row; only Quit goes once, as nothing is read after it.
// A server that takes the first write before the second lands reads the code again, which
// for an effect would play it twice: the same effect code seen again within Pair_Window is
// taken as that second write and not played.
inline constexpr int Code_Writes = 2;
inline constexpr std::chrono::milliseconds Pair_Window{4};

// Writes `code` as the game does, through `write` (the mailbox's write).
template <typename Write>
void Write_Code(Write&& write, std::uint8_t code) {
  for (int i = 0; i < Code_Writes; ++i) write(code);
}
