// SPDX-License-Identifier: GPL-2.0-or-later
#include "sndsrv/wav_header.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {
// What an effect can be: rates from telephone quality to the highest studio one, the channel
// layouts SDL plays, a minute of sound and a file of 32 MB at most (the game's own effects last
// about two seconds and take under 100 kB).
constexpr std::uint32_t Rate_Min = 4000, Rate_Max = 384000;
constexpr std::uint32_t Channels_Max = 8;
constexpr double Seconds_Max = 60;
constexpr std::uint64_t Data_Bytes_Max = 32u << 20;

constexpr std::uint16_t Pcm = 1, Float = 3, A_Law = 6, Mu_Law = 7, Extensible = 0xFFFE;

std::uint32_t Le(const char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
}  // namespace

namespace {
// Read with stdio rather than a stream: the server's memory is mostly code, and streams bring
// half a megabyte of it.
class File {
 public:
  explicit File(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {}
  ~File() {
    if (f_) std::fclose(f_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  explicit operator bool() const { return f_ != nullptr; }
  std::uint64_t Size() {
    std::fseek(f_, 0, SEEK_END);
    const long size = std::ftell(f_);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
  }
  // `bytes` bytes from `at`; false when the file ends first.
  bool Read_At(std::uint64_t at, char* into, std::size_t bytes) {
    return std::fseek(f_, static_cast<long>(at), SEEK_SET) == 0 && std::fread(into, 1, bytes, f_) == bytes;
  }

 private:
  std::FILE* f_;
};
}  // namespace

std::string Wav_Header_Fault(const std::string& path) {
  File in(path);
  if (!in) return "";  // the loader says what is wrong with opening it
  const std::uint64_t size = in.Size();
  char riff[12];
  if (!in.Read_At(0, riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE") return "";

  // The chunks in order: the format must come before the samples.
  char fmt[16];
  bool have_format = false;
  std::uint64_t at = 12;
  for (;;) {
    char head[8];
    if (!in.Read_At(at, head, 8)) return have_format ? "no sound data" : "no format chunk";
    const std::string id(head, 4);
    const std::uint64_t chunk = Le(head + 4, 4);
    at += 8;
    if (id == "fmt ") {
      if (chunk < 16 || !in.Read_At(at, fmt, 16)) return "a format chunk too short";
      have_format = true;
    } else if (id == "data") {
      if (!have_format) return "sound data before its format";
      // A header claiming more than the file holds would have the loader reserve it all.
      if (chunk > size - at)
        return "sound data of " + std::to_string(chunk) + " bytes in a file of " + std::to_string(size);
      const std::uint64_t data = chunk;
      const std::uint32_t tag = Le(fmt, 2), channels = Le(fmt + 2, 2), rate = Le(fmt + 4, 4);
      const std::uint32_t align = Le(fmt + 12, 2), bits = Le(fmt + 14, 2);
      if (channels < 1 || channels > Channels_Max) return std::to_string(channels) + " channels";
      if (rate < Rate_Min || rate > Rate_Max) return "a sample rate of " + std::to_string(rate) + " Hz";
      if (bits < 1 || bits > 64) return std::to_string(bits) + " bits a sample";
      if (align < 1) return "a block size of 0";
      if (data > Data_Bytes_Max) return "sound data of " + std::to_string(data) + " bytes";
      // Frames the samples make: one a block of plain samples; compressed ones give at most
      // two samples a byte.
      const bool plain = tag == Pcm || tag == Float || tag == A_Law || tag == Mu_Law || tag == Extensible;
      const double frames = plain ? static_cast<double>(data / align) : 2.0 * static_cast<double>(data) / channels;
      const double seconds = frames / rate;
      if (seconds > Seconds_Max) return "a sound of " + std::to_string(static_cast<long long>(seconds)) + " seconds";
      return "";
    }
    at += chunk + (chunk & 1);  // chunks are padded to an even length
    if (at > size) return have_format ? "no sound data" : "no format chunk";
  }
}
