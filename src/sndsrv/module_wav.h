// SPDX-License-Identifier: GPL-2.0-or-later
// A module as a sound file: played once through by our module player and mixed down to one
// channel, for a player that cannot run ours (the guests' web page). Pure code, as the player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The module in `bytes` as a WAV file of 16-bit mono PCM at `rate` frames a second (clamped as
// the player clamps it), from its start until it first starts over, at most
// Module_Wav_Most_Seconds long. False, with why in `why`, when the bytes are no module.
// Longest a rendering runs: a song that never starts over (a pattern loop without end) is cut.
inline constexpr int Module_Wav_Most_Seconds = 600;
bool Render_Module_Wav(std::vector<std::uint8_t> bytes, int rate, std::string& wav, std::string& why);
