// SPDX-License-Identifier: GPL-2.0-or-later
// A run's recording as it is played, for both hosts: the header (the seed, the settings the
// game started from), then each input with its moment, into the files asked for. The last
// tournament's recording is made when a tournament begins, in a new file through its folder's
// descriptor that then takes the last one's name, and each line is written as it comes, synced
// at most a second late, so a crash or a power cut keeps what was played.
//
// The host says what the player did and when (host/recording.h has the lines); a replay's game
// reads the recording's settings instead of the player's, through the settings hook.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/recording.h"

struct Recorder_Files {
  std::string script;     // a plain script for the headless runner (no moments, no header), or none
  std::string recording;  // a recording from the start, or none
  // The last tournament's: its folder opened for writing (-1 and the reason when it cannot be),
  // the name in it, and how messages name it. No opener: none kept.
  std::function<int(std::string& error)> open_last_folder;
  std::string last_name, last_shown;
};

// Starts recording with `seed` in the header. `replayed_settings` gives the settings of a
// recording the game plays while it plays one (null otherwise): the game reads those.
void Recorder_Begin(const Recorder_Files& files, std::uint32_t seed,
                    const std::optional<std::string>* (*replayed_settings)());
bool Recorder_Writing();
// One input: `plain` as a plain script has it (empty: nothing there), and the stamped line.
void Recorder_Write(const std::string& plain, const Recorded& stamped);
// A tournament begins, is won or left; the last tournament's file is made as one begins.
void Recorder_Write_Mark(const Recorded& mark);
// The end (its moment in `end`, written once anything was), and every file closed.
void Recorder_Finish(const Recorded& end);
