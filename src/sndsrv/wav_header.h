// A look at a sound file's header before the mixer loads it: SDL converts a whole effect to
// the device's rate and format at once, so a header claiming a sample rate of 1 Hz turns a
// few kilobytes into hundreds of megabytes and seconds of work.
#pragma once

#include <string>

// Why the WAV file at `path` is unfit to be an effect ("a sample rate of 1 Hz"), or "" when
// its header is sound. A file that is not a RIFF WAVE file is left for the mixer to judge.
std::string Wav_Header_Fault(const std::string& path);
