// SPDX-License-Identifier: GPL-2.0-or-later
#include "data/settings.h"

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/files.h"
#include "core/state.h"
#include "host/host.h"

namespace {
constexpr std::size_t Record_Size = 36;
// The record and what an older, longer file keeps after it; nothing bigger is a settings file.
constexpr std::size_t File_Limit = 64 * 1024;

// The record's fields in file order; each one reads and writes its setting in place.
template <class Visit>
void For_Each_Field(Visit&& visit) {
  Integer reserved = 0;  // read and dropped, always written as 0
  visit(Gravity);
  visit(WindChanges);
  visit(MusicVolume);
  visit(LandSteepness);
  visit(LandBumpiness);
  visit(ExplosionSize);
  visit(ShootSpeed);
  visit(reserved);
  visit(SoundVolume);
  visit(NumPlayers);
  visit(DirtFalls);
  visit(InitialCash);
  visit(NumGames);
}

template <class T>
using Bits =
    std::conditional_t<sizeof(T) == 2, std::uint16_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;

bool save_failure_reported = false;
}  // namespace

void Load_Defaults() {
  save_failure_reported = false;  // a new run of the game
  std::string bytes, unreadable;
  // No file yet (a first start), or one that cannot be read (a folder, a FIFO, a device or a
  // link in its place): the built-in defaults stay, and the first save writes it. Only the
  // second is told, once.
  if (!Read_Optional_File(Settings_File, File_Limit, bytes, &unreadable)) {
    if (!unreadable.empty())
      Host_Report_Error("ordnax: cannot read the settings from " + Host_Path(Settings_File) + ": " + unreadable +
                        "; the defaults are used.");
    return;
  }
  // A short file reads as if zeros followed it.
  if (bytes.size() < Record_Size) bytes.resize(Record_Size, '\0');
  std::size_t at = 0;
  For_Each_Field([&](auto& field) {
    using T = std::remove_reference_t<decltype(field)>;
    Bits<T> v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      v |= static_cast<Bits<T>>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    field = std::bit_cast<T>(v);  // NaN and infinities too: nothing is checked here
    at += sizeof(T);
  });
}

void Save_Defaults() {
  // Bytes past the record in an older, longer file are kept.
  std::string bytes;
  if (!Read_Optional_File(Settings_File, File_Limit, bytes)) bytes.clear();
  if (bytes.size() < Record_Size) bytes.resize(Record_Size, '\0');
  std::size_t at = 0;
  For_Each_Field([&](auto& field) {
    using T = std::remove_reference_t<decltype(field)>;
    const auto v = std::bit_cast<Bits<T>>(field);
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    at += sizeof(T);
  });
  std::string error;
  if (Host_Write_File(Settings_File, bytes, error)) return;
  // The old file is still whole and the settings live on in memory; the player keeps playing.
  if (save_failure_reported) return;
  save_failure_reported = true;
  // No path at all when there is no folder to keep them in: the reason then says why.
  const std::string path = Host_Path(Settings_File);
  Host_Report_Error("ordnax: cannot save the settings" + (path.empty() ? std::string() : " to " + path) + ": " + error +
                    "; they are kept until the game ends.");
}
