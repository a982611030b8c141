// SPDX-License-Identifier: GPL-2.0-or-later
#include "sndsrv/module_wav.h"

#include <algorithm>

#include "sndsrv/module.h"

namespace {
// Low byte first whatever the host's byte order, as WAV wants it: 0x1234 goes out as 34 12.
void Put_16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put_32(std::string& out, std::uint32_t v) {
  Put_16(out, v & 0xFFFF);
  Put_16(out, v >> 16);
}
}  // namespace

bool Render_Module_Wav(std::vector<std::uint8_t> bytes, int rate, std::string& wav, std::string& why) {
  auto module = Parse_Module(std::move(bytes), why);
  if (!module) return false;
  // Clamped here too, since the length limit and the header must use the rate the player really
  // runs at.
  rate = std::clamp(rate, Module_Player::Rate_Min, Module_Player::Rate_Max);
  Module_Player player(std::move(*module), rate, false);
  std::string samples;
  constexpr int Block = 1024;
  std::int32_t mix[2 * Block];
  const long long most = static_cast<long long>(Module_Wav_Most_Seconds) * rate;
  // Finished() is asked only between blocks, so the last one may end in silence, and the cut falls
  // on a whole block: at 8000 frames a second, 4800000 becomes 4800512.
  for (long long done = 0; !player.Finished() && done < most; done += Block) {
    // Mix adds to what is there, so the last block would sound again without this.
    std::fill(std::begin(mix), std::end(mix), 0);
    player.Mix(mix, Block);
    for (int i = 0; i < Block; ++i) {
      const std::int32_t mono = (mix[2 * i] + mix[2 * i + 1]) / 2;
      // Several loud channels can add up past 16 bits; clamping keeps them from wrapping round.
      Put_16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(mono, -32768, 32767))));
    }
  }
  const auto data_bytes = static_cast<std::uint32_t>(samples.size());
  wav.clear();
  wav.reserve(44 + samples.size());
  wav += "RIFF";
  // The 44 header bytes less the 8 of the tag and this size.
  Put_32(wav, 36 + data_bytes);
  wav += "WAVEfmt ";
  Put_32(wav, 16);
  Put_16(wav, 1);  // PCM
  Put_16(wav, 1);  // mono
  Put_32(wav, static_cast<std::uint32_t>(rate));
  Put_32(wav, static_cast<std::uint32_t>(rate) * 2);
  Put_16(wav, 2);
  Put_16(wav, 16);
  wav += "data";
  Put_32(wav, data_bytes);
  wav += samples;
  return true;
}
