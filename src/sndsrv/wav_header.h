// SPDX-License-Identifier: GPL-2.0-or-later
// A look at a sound file's header before SDL loads it: an effect is read and converted whole
// and then played at its own rate, so a header claiming a sample rate of 1 Hz or a thousand
// channels turns a few kilobytes into hours of sound or seconds of work.
#pragma once

#include <string>

// Why the WAV file at `path` is unfit to be an effect ("a sample rate of 1 Hz"), or "" when
// its header is sound. A file that is not a RIFF WAVE file is left for the mixer to judge.
std::string Wav_Header_Fault(const std::string& path);
