// SPDX-License-Identifier: GPL-2.0-or-later
// The sound server's mixer as pure code: effects at -1 dBFS that overlap each other and the
// music stay loud without touching the rails, and the limiter turns them down smoothly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mod_writer.h"
#include "sndsrv/audio.h"
#include "sndsrv/module.h"
#include "songs.h"

namespace {

constexpr int Rate = 44100;
constexpr int Peak = 29204;  // -1 dBFS, as every one of the game's sounds peaks

// A boom as the game's are, at 22050 Hz: a low tone under a rougher one, falling away over
// `seconds`, its peak at -1 dBFS.
Mixer::Effect Boom(double seconds, double hz) {
  Mixer::Effect e;
  const int frames = static_cast<int>(seconds * 22050);
  std::vector<double> wave(static_cast<std::size_t>(frames));
  double most = 0;
  for (int i = 0; i < frames; ++i) {
    const double t = i / 22050.0;
    wave[i] = std::exp(-3 * t / seconds) * (std::sin(2 * M_PI * hz * t) + 0.4 * std::sin(2 * M_PI * 3.7 * hz * t));
    most = std::max(most, std::abs(wave[i]));
  }
  for (const double w : wave) e.samples.push_back(static_cast<std::int16_t>(std::lround(w / most * Peak)));
  e.step = (22050u << 16) / Rate;
  return e;
}

struct Start {
  int effect;  // of the scene's effects
  int frame;   // when it is played
};

// `seconds` of the mixer's output, 1024 frames a call as the device asks: the effects started
// at their frames, over our song `song` (0: none) at full volume.
std::vector<std::int16_t> Mixed(const std::vector<Mixer::Effect>& effects, const std::vector<Start>& starts, int song,
                                double seconds) {
  Mixer mixer;
  std::unique_ptr<Module_Player> music;
  if (song) {
    std::string why;
    music = std::make_unique<Module_Player>(*Parse_Module(Write_Module(Make_Song(song)), why), Rate, true);
  }
  const int frames = static_cast<int>(seconds * Rate);
  std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
  std::size_t next = 0;
  for (int at = 0; at < frames; at += 1024) {
    for (; next < starts.size() && starts[next].frame <= at; ++next) mixer.Play(&effects[starts[next].effect], 1);
    mixer.Mix(out.data() + 2 * at, std::min(1024, frames - at), music.get());
  }
  return out;
}

int Peak_Of(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (const int s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST(Mixer, OneEffectPlaysAsItIsAndOverlapsStayLoudUnderTheRails) {
  const std::vector<Mixer::Effect> booms = {Boom(0.9, 55), Boom(1.6, 40), Boom(0.6, 80)};
  std::vector<Start> alone = {{0, 0}}, two = {{0, 0}, {0, 0}}, sixteen, a_shot;
  for (int i = 0; i < 16; ++i) {
    sixteen.push_back({i % 3, 0});
    a_shot.push_back({i % 3, i * Rate * 6 / 1000});  // 6 ms apart, as one shot's explosions
  }
  const struct {
    const char* what;
    std::vector<Start> starts;
    int song;
  } cases[] = {
      {"one effect alone", alone, 0},
      {"two effects together", two, 0},
      {"sixteen effects together", sixteen, 0},
      {"sixteen effects 6 ms apart over the second song", a_shot, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::int16_t> out = Mixed(booms, c.starts, c.song, 2.0);
    // What the sum would be without the limiter: each effect and the music mixed apart, alone
    // each is under it.
    std::vector<std::int32_t> sum(out.size(), 0);
    for (const Start& s : c.starts) {
      const std::vector<std::int16_t> one = Mixed(booms, {s}, 0, 2.0);
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += one[i];
    }
    if (c.song) {
      const std::vector<std::int16_t> music = Mixed(booms, {}, c.song, 2.0);
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += music[i];
    }
    const auto rails = std::count_if(out.begin(), out.end(), [](int s) { return std::abs(s) >= 32767; });
    EXPECT_EQ(rails, 0);
    const int peak = Peak_Of(out);
    if (c.starts.size() == 1) {
      EXPECT_NEAR(20 * std::log10(static_cast<double>(peak) / Peak), 0, 0.5);
      EXPECT_TRUE(std::equal(out.begin(), out.end(), sum.begin())) << "played as it is";
    } else {
      EXPECT_GT(peak, 0.9 * Peak) << "still loud";
    }
    // The gain the limiter gave each loud sample: never above one, and from one frame to the
    // next it moves little, as no clamp would.
    double last = -1, jump = 0;
    std::size_t last_at = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) {
      if (std::abs(sum[i]) < 4000) continue;
      const double gain = static_cast<double>(out[i]) / sum[i];
      EXPECT_LE(gain, 1.0005) << "frame " << i / 2;
      if (last >= 0) jump = std::max(jump, std::abs(gain - last) / static_cast<double>((i - last_at) / 2));
      last = gain;
      last_at = i;
    }
    EXPECT_LT(jump, 0.04) << "the gain jumps";
  }
}

}  // namespace
