// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target: any bytes as a music module. A file refused says why; a file taken has all
// its samples and loops inside it, and three seconds of it, looping and once, stay within what
// its channels can add up to (AddressSanitizer watches every byte the player reads). Built by
// run_fuzz.sh with the module player's source alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sndsrv/module.h"

namespace {
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// A low rate, so that the ticks, rows and jumps of three seconds go by quickly.
constexpr int Rate = Module_Player::Rate_Min;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  auto module = Parse_Module(std::vector<std::uint8_t>(data, data + size), why);
  if (!module) {
    Check(!why.empty(), "a refusal says why");
    return 0;
  }
  Check(module->channels == 4 || module->channels == 6 || module->channels == 8, "4, 6 or 8 channels");
  Check(module->song_length >= 1 && module->song_length <= 128 && module->restart < module->song_length,
        "the song within the order table");
  for (const Module_Sample& s : module->samples) {
    Check(s.offset + static_cast<std::size_t>(s.length) <= size, "samples inside the file");
    Check(s.loop_length == 0 || (s.loop_length >= 2 && s.loop_start + s.loop_length <= s.length), "loops inside samples");
    Check(s.volume >= 0 && s.volume <= 64 && s.finetune >= -8 && s.finetune <= 7, "volume and finetune in range");
  }
  const std::int64_t most = static_cast<std::int64_t>(module->channels) * Module_Player::Channel_Peak;
  for (const bool loop : {true, false}) {
    Module_Player player(*module, Rate, loop);
    std::vector<std::int32_t> mix(2 * 997);
    for (int done = 0; done < 3 * Rate; done += 997) {
      std::fill(mix.begin(), mix.end(), 0);
      const bool finished = player.Finished();
      player.Mix(mix.data(), 997);
      for (const std::int32_t v : mix) {
        Check(v >= -most && v <= most, "within what the channels add up to");
        Check(!finished || v == 0, "silence once finished");
      }
      Check(loop ? !player.Finished() : player.Passes() <= 1, "once ends at its first start over");
    }
  }
  return 0;
}
