// SPDX-License-Identifier: GPL-2.0-or-later
#include "music_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDrumRate = 16726.0;  // playback rate of a C-3 note

// A fixed-seed linear congruential generator: white noise in -1..1.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>((state_ >> 8) & 0xFFFF) / 32768.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Harmonic k of a saw, rounded off above harmonic `cutoff` like a gentle low-pass filter.
double Soft_Saw_Amplitude(int k, double cutoff) {
  const double r = k / cutoff;
  return 1.0 / (k * std::sqrt(1.0 + r * r * r * r));
}

// Sum of the harmonics 1..count of a soft saw at `phase` cycles.
double Soft_Saw(double phase, double cutoff, int count) {
  double sum = 0;
  for (int k = 1; k <= count; ++k) sum += Soft_Saw_Amplitude(k, cutoff) * std::sin(2 * kPi * k * phase);
  return sum;
}

// The even index in [from, from + span) where x crosses zero upward closest to zero: loops
// start there so the jump back from the loop's end lands on a near-silent point.
std::size_t Upward_Zero_Crossing(const std::vector<double>& x, std::size_t from, std::size_t span) {
  std::size_t best = 0;
  double best_value = 1e9;
  for (std::size_t n = from + (from % 2); n < from + span; n += 2) {
    const bool upward = (x[n - 1] < 0 && x[n] >= 0) || (x[n] <= 0 && x[n + 1] > 0);
    if (upward && std::abs(x[n]) < best_value) {
      best = n;
      best_value = std::abs(x[n]);
    }
  }
  if (best_value > 1e8) throw std::logic_error("no zero crossing for a loop");
  return best;
}

// Scales x so its loudest point is `peak` of full scale and rounds it to signed bytes.
std::vector<std::int8_t> To_Bytes(const std::vector<double>& x, double peak = 0.97) {
  double most = 1e-12;
  for (double v : x) most = std::max(most, std::abs(v));
  std::vector<std::int8_t> out;
  out.reserve(x.size() + 1);
  for (double v : x) {
    const long q = std::lround(v / most * peak * 127.0);
    out.push_back(static_cast<std::int8_t>(std::clamp(q, -127L, 127L)));
  }
  if (out.size() % 2 != 0) out.push_back(0);
  return out;
}

// A looped sample: `signal` holds the attack (`attack` samples) followed by a part that
// repeats every `period` samples; the loop takes one period from an upward zero crossing.
Mod_Sample Looped(const std::string& name, int volume, const std::vector<double>& signal, std::size_t attack,
                  std::size_t period) {
  const std::size_t start = Upward_Zero_Crossing(signal, std::max<std::size_t>(attack, 1), period);
  std::vector<double> kept(signal.begin(), signal.begin() + static_cast<std::ptrdiff_t>(start + period));
  Mod_Sample s;
  s.name = name;
  s.volume = volume;
  s.data = To_Bytes(kept);
  s.loop_start = start;
  s.loop_length = period;
  return s;
}

// A sample that plays once: silent first word (the Amiga repeats it after the end) and a
// tail faded to zero.
Mod_Sample One_Shot(const std::string& name, int volume, std::vector<double> signal, std::size_t fade) {
  const std::size_t n = signal.size();
  for (std::size_t i = 0; i < fade && i < n; ++i)
    signal[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fade));
  Mod_Sample s;
  s.name = name;
  s.volume = volume;
  s.data = To_Bytes(signal);
  s.data[0] = 0;
  s.data[1] = 0;
  return s;
}

// (1 - n/length)^2 until `length`, then 0: how far an attack still is from its steady sound.
double Attack_Left(std::size_t n, std::size_t length) {
  if (n >= length) return 0;
  const double r = 1.0 - static_cast<double>(n) / static_cast<double>(length);
  return r * r;
}

// One 64-sample cycle per C-1 note: bright and loud at the pluck, settling to a round tone.
Mod_Sample Make_Bass() {
  const std::size_t cycle = 64;
  const std::size_t attack = 20 * cycle;
  std::vector<double> x(attack + 3 * cycle);
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double left = Attack_Left(n, attack);
    const double phase = static_cast<double>(n % cycle) / cycle;
    const double cutoff = 3.2 + 9.0 * left;
    double sum = 0;
    for (int k = 1; k <= 28; ++k) {
      const double body = k % 2 == 1 ? 1.0 : 0.55;  // a little hollow, like a square
      sum += body * Soft_Saw_Amplitude(k, cutoff) * std::sin(2 * kPi * k * phase);
    }
    x[n] = sum * (0.78 + 0.22 * left);
  }
  return Looped("bass", 44, x, attack, cycle);
}

// Two soft saws 128 and 129 cycles per 4096 samples: a slow beat that keeps the tone alive.
Mod_Sample Make_Lead() {
  const std::size_t period = 4096;
  const std::size_t attack = 24 * 32;
  std::vector<double> x(attack + 2 * period);
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double left = Attack_Left(n, attack);
    const double cutoff = 5.0 + 6.0 * left;
    const double t = static_cast<double>(n % period) / period;
    x[n] = Soft_Saw(128 * t, cutoff, 14) + 0.45 * Soft_Saw(129 * t, cutoff, 14);
  }
  return Looped("lead", 50, x, attack, period);
}

// Three darker saws (127, 128 and 129 cycles per loop) swelling in over a quarter second.
Mod_Sample Make_Pad() {
  const std::size_t period = 4096;
  const std::size_t attack = 2048;
  std::vector<double> x(attack + 2 * period);
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double t = static_cast<double>(n % period) / period;
    const double sum = 0.8 * Soft_Saw(127 * t, 3.0, 14) + Soft_Saw(128 * t, 3.0, 14) + 0.8 * Soft_Saw(129 * t, 3.0, 14);
    x[n] = sum * (1.0 - Attack_Left(n, attack));
  }
  return Looped("pad", 34, x, attack, period);
}

// A band-limited 25% pulse at `phase` cycles.
double Pulse(double phase) {
  const double duty = 0.25;
  double sum = 0;
  for (int k = 1; k <= 15; ++k)
    sum += 2.0 / (k * kPi) * std::sin(kPi * k * duty) * std::cos(2 * kPi * k * (phase - duty / 2));
  return sum;
}

// Two cycles of the pulse, started exactly at its upward zero crossing.
Mod_Sample Make_Chip() {
  double low = 0, high = 0;
  for (int i = 0; i < 256; ++i) {
    const double a = i / 256.0, b = (i + 1) / 256.0;
    if (Pulse(a) < 0 && Pulse(b) >= 0) {
      low = a;
      high = b;
      break;
    }
  }
  for (int i = 0; i < 60; ++i) {
    const double mid = (low + high) / 2;
    (Pulse(mid) < 0 ? low : high) = mid;
  }
  std::vector<double> x(64);
  for (std::size_t n = 0; n < x.size(); ++n) x[n] = Pulse(low + static_cast<double>(n) / 32.0);
  Mod_Sample s;
  s.name = "chip";
  s.volume = 22;
  s.data = To_Bytes(x, 0.9);
  s.loop_start = 0;
  s.loop_length = x.size();
  return s;
}

// A mallet on a tuned bar: the fundamental rings, the overtones and the knock die fast.
Mod_Sample Make_Pluck() {
  struct Partial {
    int harmonic;
    double amplitude;
    double decay;  // samples at 8363 Hz
  };
  const Partial partials[] = {{1, 1.0, 2600}, {2, 0.22, 1300}, {3, 0.12, 600}, {4, 0.38, 320}, {10, 0.12, 110}};
  std::vector<double> x(7168);
  for (std::size_t n = 0; n < x.size(); ++n) {
    double sum = 0;
    for (const Partial& p : partials)
      sum += p.amplitude * std::exp(-static_cast<double>(n) / p.decay) *
             std::sin(2 * kPi * p.harmonic * static_cast<double>(n) / 32.0);
    x[n] = sum;
  }
  return One_Shot("pluck", 60, x, 1024);
}

// A sine swept down from about 160 Hz to 42 Hz, driven into a soft clip, with a short knock.
Mod_Sample Make_Kick() {
  Noise noise(0x4B1Cu);
  std::vector<double> x(5352);
  double phase = 0;
  double knock = 0;
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double t = static_cast<double>(n) / kDrumRate;
    phase += (42.0 + 120.0 * std::exp(-t / 0.035)) / kDrumRate;
    knock += 0.3 * (noise.Next() - knock);  // low-passed
    const double body = std::tanh(1.8 * std::sin(2 * kPi * phase) * std::exp(-t / 0.16)) / std::tanh(1.8);
    x[n] = body + 0.5 * knock * std::exp(-t / 0.003);
  }
  return One_Shot("kick", 64, x, 800);
}

// Two drum-head tones under a burst of band-passed noise.
Mod_Sample Make_Snare() {
  Noise noise(0x5A4Eu);
  std::vector<double> x(3680);
  double previous = 0, smooth = 0;
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double t = static_cast<double>(n) / kDrumRate;
    const double white = noise.Next();
    const double high = white - previous;  // first difference: drops the lows
    previous = white;
    smooth += 0.55 * (high - smooth);  // and the harshest highs
    const double tone = 0.55 * std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.04) +
                        0.3 * std::sin(2 * kPi * 325 * t) * std::exp(-t / 0.025);
    x[n] = tone + 0.9 * smooth * std::exp(-t / 0.07);
  }
  return One_Shot("snare", 56, x, 600);
}

// High-passed noise; `decay` seconds sets closed or open.
Mod_Sample Make_Hat(const std::string& name, int volume, std::uint32_t seed, std::size_t length, double decay) {
  Noise noise(seed);
  std::vector<double> x(length);
  double p1 = 0, p2 = 0;
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double t = static_cast<double>(n) / kDrumRate;
    const double white = noise.Next();
    const double d1 = white - p1;
    p1 = white;
    const double d2 = d1 - p2;  // second difference: only the hiss
    p2 = d1;
    x[n] = d2 * std::exp(-t / decay);
  }
  return One_Shot(name, volume, x, length / 4);
}

}  // namespace

std::vector<Mod_Sample> Make_Instrument_Bank() {
  std::vector<Mod_Sample> bank;
  bank.push_back(Make_Bass());
  bank.push_back(Make_Lead());
  bank.push_back(Make_Pad());
  bank.push_back(Make_Chip());
  bank.push_back(Make_Pluck());
  bank.push_back(Make_Kick());
  bank.push_back(Make_Snare());
  bank.push_back(Make_Hat("hat", 28, 0x4A7u, 1170, 0.012));
  bank.push_back(Make_Hat("open hat", 26, 0x0BE7u, 5000, 0.09));
  return bank;
}
