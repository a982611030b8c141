// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes as a sound effect, through the sound server's loader as the load
// command takes it: the header's check, then SDL's decoding and the conversion to the mixer's
// samples (AddressSanitizer and UndefinedBehaviorSanitizer watch both). A file that is refused
// or empty leaves its slot empty. Built by run_fuzz.sh with the server's sources.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sndsrv/audio.h"
#include "sndsrv/log.h"

void Log_Line(const std::string&) {}
bool Log_Once(const std::string&, const std::string&) { return true; }

namespace {
Sound_Output out;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // decoded as anywhere, heard nowhere
  if (!out.Open()) {
    std::fprintf(stderr, "fuzz: the sound output does not open\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = "fuzz.wav";
  std::FILE* f = std::fopen(path, "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  out.Load_Effect(1, "");  // the slot empty, so the same name loads again
  out.Load_Effect(1, path);
  return 0;
}
