// SPDX-License-Identifier: GPL-2.0-or-later
// A settings file as a player could leave it after editing it by hand: the 36-byte record with
// the start-up defaults, any of which a test changes before the run's prepare step writes it.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

struct Settings_Record {
  float gravity = 9.8f;
  std::int16_t wind_changes = 0, music_volume = 50, steepness = 5, bumpiness = 10, explosion_size = 15;
  double shoot_speed = 6.0;
  std::int16_t sound_volume = 75, players = 2, dirt_falls = 1;
  std::int32_t initial_cash = 2500;
  std::int16_t games = 10;

  std::string Bytes() const {
    std::string out;
    auto put = [&out](auto value) {
      const auto bits = std::bit_cast<
          std::conditional_t<sizeof(value) == 2, std::uint16_t,
                             std::conditional_t<sizeof(value) == 4, std::uint32_t, std::uint64_t>>>(value);
      for (std::size_t i = 0; i < sizeof(value); ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    };
    put(gravity);
    put(wind_changes);
    put(music_volume);
    put(steepness);
    put(bumpiness);
    put(explosion_size);
    put(shoot_speed);
    put(std::int16_t{0});
    put(sound_volume);
    put(players);
    put(dirt_falls);
    put(initial_cash);
    put(games);
    return out;
  }
};

// The record the next run's prepare step writes (Run_Game takes a plain function).
inline Settings_Record& Next_Settings() {
  static Settings_Record record;
  return record;
}

inline void Write_Next_Settings(const std::string& dir) {
  std::filesystem::create_directories(dir + "/DATA/CONFIG");
  std::ofstream(dir + "/DATA/CONFIG/ORDNAX.CFG", std::ios::binary) << Next_Settings().Bytes();
}
