// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound_synth.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Ln2 = 0.69314718055994530942;
constexpr double Rate = Sound_Rate;

std::size_t Samples(double seconds) { return static_cast<std::size_t>(seconds * Rate + 0.5); }

// The factor that makes a value fall to 1/e in `seconds` when applied once a sample.
double Decay(double seconds) { return Exp(-1.0 / (seconds * Rate)); }

// The factor that moves a frequency by `octaves` over `seconds` when applied once a sample.
double Glide(double octaves, double seconds) { return Exp(octaves * Ln2 / (seconds * Rate)); }

double Semitones(double n) { return Exp(n * Ln2 / 12.0); }

// Two one-pole low-passes in a row; the cutoff may change every sample.
class Low_Pass {
 public:
  double Step(double in, double cutoff_hz) {
    const double w = 2.0 * Pi * cutoff_hz / Rate;
    const double a = w / (1.0 + w);
    first_ += a * (in - first_);
    second_ += a * (first_ - second_);
    return second_;
  }

 private:
  double first_ = 0.0;
  double second_ = 0.0;
};

// A resonant state-variable filter (low-pass and band-pass outputs), stable below Rate / 6.
class Resonant {
 public:
  void Step(double in, double cutoff_hz, double damping) {
    const double f = 2.0 * Sine_Cycles(0.5 * cutoff_hz / Rate);
    low_ += f * band_;
    const double high = in - low_ - damping * band_;
    band_ += f * high;
  }
  double low() const { return low_; }
  double band() const { return band_; }

 private:
  double low_ = 0.0;
  double band_ = 0.0;
};

// A sawtooth with the step at each cycle's end smoothed over two samples, so that it neither
// aliases badly nor clicks.
class Saw {
 public:
  double Step(double hz) {
    const double dt = hz / Rate;
    double v = 2.0 * phase_ - 1.0;
    if (phase_ < dt) {
      const double x = phase_ / dt;
      v -= x + x - x * x - 1.0;
    } else if (phase_ > 1.0 - dt) {
      const double x = (phase_ - 1.0) / dt;
      v -= x * x + x + x + 1.0;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return v;
  }
  void Set_Phase(double phase) { phase_ = phase; }

 private:
  double phase_ = 0.0;
};

// A sine oscillator whose frequency may change every sample without a jump.
class Sine_Osc {
 public:
  double Step(double hz) {
    const double v = Sine_Cycles(phase_);
    phase_ += hz / Rate;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return v;
  }

 private:
  double phase_ = 0.0;
};

// Rises linearly from 0 to 1 over `seconds`, then stays at 1.
double Ramp(std::size_t n, double seconds) { return std::min(1.0, static_cast<double>(n) / (seconds * Rate)); }

// ---- Explosions --------------------------------------------------------------------------

struct Boom_Shape {
  double seconds;
  double noise_decay;     // time constant of the blast's noise
  double cutoff_hz;       // the noise's low-pass at the start ...
  double cutoff_octaves;  // ... falls this far over the sound, darkening the tail
  double thump_from_hz;   // the low thump glides from here ...
  double thump_to_hz;     // ... towards here
  double thump_glide;     // time constant of the glide
  double thump_decay;
  double thump_level;
  double rumble_level = 0.0;         // a late low roll that swells and dies (the big one)
  double rumble_peak = 1.0;          // when the roll is loudest
  double crackles_per_second = 0.0;  // debris: sparse bright crackles riding on the noise
  double echo_delay = 0.0;           // a second blast this late ...
  double echo_level = 0.0;           // ... this loud against the first (0: none)
  std::uint32_t seed = 1;
};

std::vector<double> Boom(const Boom_Shape& s) {
  Xorshift32 rng(s.seed);
  const std::size_t count = Samples(s.seconds);
  std::vector<double> out(count);

  Low_Pass noise_filter, rumble_filter, crackle_soften;
  Resonant crackle_filter;
  double crackle_hz = 2000.0;
  Sine_Osc thump;
  double noise_env = 1.0, thump_env = 1.0, glide = 1.0, cutoff = s.cutoff_hz;
  double crackle_env = 0.0;
  const double noise_fall = Decay(s.noise_decay), thump_fall = Decay(s.thump_decay);
  const double glide_fall = Decay(s.thump_glide);
  const double cutoff_fall = Glide(-s.cutoff_octaves, s.seconds);
  // The filter loses loudness as its cutoff falls; give back part of it.
  double makeup = 1.0;
  const double makeup_rise = Glide(0.25 * s.cutoff_octaves, s.seconds);
  const double crackle_fall = Decay(0.004);
  const double crackle_chance = s.crackles_per_second / Rate;
  const std::size_t echo_start = s.echo_level > 0.0 ? Samples(s.echo_delay) : count;
  double echo_env = 1.0;

  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / Rate;
    const double noise = noise_filter.Step(rng.Noise(), cutoff) * makeup;
    double blast = noise_env * Ramp(n, 0.003);
    if (n >= echo_start) {
      blast += s.echo_level * echo_env * Ramp(n - echo_start, 0.004);
      echo_env *= noise_fall;
    }
    double v = noise * blast;

    const double hz = s.thump_to_hz + (s.thump_from_hz - s.thump_to_hz) * glide;
    v += s.thump_level * thump.Step(hz) * thump_env * Ramp(n, 0.006);

    if (s.rumble_level > 0.0) {
      const double x = t / s.rumble_peak;
      const double roll = 0.75 + 0.25 * Sine_Cycles(t * 5.5);
      v += s.rumble_level * 6.0 * rumble_filter.Step(rng.Noise(), 140.0) * x * Exp(1.0 - x) * roll;
    }

    if (s.crackles_per_second > 0.0) {
      if (rng.Unit() < crackle_chance * blast) {
        crackle_env = (0.3 + 0.6 * rng.Unit()) * (0.3 + 0.7 * blast);
        crackle_hz = 1500.0 + 2500.0 * rng.Unit();
      }
      crackle_filter.Step(rng.Noise() * crackle_env, crackle_hz, 0.6);
      v += crackle_soften.Step(crackle_filter.band(), 5000.0) * Ramp(n, 0.05);
      crackle_env *= crackle_fall;
    }

    out[n] = v;
    noise_env *= noise_fall;
    thump_env *= thump_fall;
    glide *= glide_fall;
    cutoff *= cutoff_fall;
    makeup *= makeup_rise;
  }
  return out;
}

// ---- A shield going up: two detuned saws rising with a growing vibrato --------------------

std::vector<double> Shield() {
  const double seconds = 0.7;
  const std::size_t count = Samples(seconds);
  std::vector<double> out(count);
  Saw low, high;
  high.Set_Phase(0.37);
  Sine_Osc shimmer;
  Low_Pass soften;
  double hz = 150.0;
  const double rise = Glide(1.6, seconds);
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / Rate;
    const double vibrato = 1.0 + 0.02 * (t / seconds) * Sine_Cycles(t * 7.0);
    const double f = hz * vibrato;
    double v = low.Step(f) + high.Step(f * 1.013);
    v = soften.Step(v, 1800.0 + 1500.0 * t / seconds);
    const double tremolo = 0.8 + 0.2 * Sine_Cycles(t * 16.0);
    v += 0.35 * shimmer.Step(f * 3.0) * tremolo * (t / seconds);
    out[n] = v * Ramp(n, 0.06);
    hz *= rise;
  }
  return out;
}

// ---- Teleport: a fast rising arpeggio of bell-like notes over a rising sweep --------------

std::vector<double> Teleport() {
  const double seconds = 0.8;
  const std::size_t count = Samples(seconds);
  std::vector<double> out(count, 0.0);

  // A pentatonic climb, one note every 45 ms; each note rings on under the next ones.
  const int steps[] = {0, 3, 5, 7, 10, 12, 15, 17, 19, 22, 24, 27, 29, 31};
  const std::size_t spacing = Samples(0.045);
  const double ring_fall = Decay(0.05);
  std::size_t start = 0;
  for (int step : steps) {
    const double hz = 440.0 * Semitones(step);
    Sine_Osc tone, overtone;
    double env = 1.0;
    for (std::size_t i = 0; start + i < count; ++i) {
      const double attack = Ramp(i, 0.003);
      out[start + i] += (tone.Step(hz) + 0.3 * overtone.Step(hz * 2.0)) * env * attack * 0.5;
      env *= ring_fall;
    }
    start += spacing;
  }

  Sine_Osc sweep;
  double hz = 300.0;
  const double rise = Glide(3.0, seconds);
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / Rate;
    const double tremolo = 0.5 + 0.5 * Sine_Cycles(t * 28.0);
    out[n] = out[n] * (0.7 + 0.3 * tremolo) + 0.3 * sweep.Step(hz) * tremolo;
    hz *= rise;
  }
  return out;
}

// ---- Clock tick: a filtered click and a short ping -----------------------------------------

std::vector<double> Tick() {
  Xorshift32 rng(0x7D1CCu);
  const std::size_t count = Samples(0.08);
  std::vector<double> out(count);
  Resonant click;
  Sine_Osc ping, body;
  double click_env = 1.0, ping_env = 1.0, body_env = 1.0;
  const double click_fall = Decay(0.0012), ping_fall = Decay(0.009), body_fall = Decay(0.004);
  for (std::size_t n = 0; n < count; ++n) {
    click.Step(rng.Noise() * click_env, 3200.0, 0.5);
    out[n] = 1.2 * click.band() + 0.6 * ping.Step(2600.0) * ping_env + 0.4 * body.Step(900.0) * body_env;
    click_env *= click_fall;
    ping_env *= ping_fall;
    body_env *= body_fall;
  }
  return out;
}

// ---- Failure: a buzzy "wah-wah" falling a semitone a note, the last one sagging ------------

std::vector<double> Fail() {
  const double seconds = 1.0;
  const std::size_t count = Samples(seconds);
  std::vector<double> out(count);
  Saw buzz, under;
  Resonant wah;
  const double note_seconds = 0.22;
  const double base_hz = 233.0;
  double hz = base_hz, sag = 1.0;
  const double sag_fall = Glide(-0.6, seconds - 3.0 * note_seconds);
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / Rate;
    const int note = std::min(3, static_cast<int>(t / note_seconds));
    const double within = t - note * note_seconds;
    const double target = base_hz * Semitones(-note);
    hz += (target - hz) * 0.004;  // a quick glide between notes instead of a jump
    if (note == 3) sag *= sag_fall;
    const double last = note == 3 ? 1.0 : 0.0;
    const double vibrato = 1.0 + last * 0.012 * Sine_Cycles(within * 6.0);
    const double f = hz * sag * vibrato;
    const double source = buzz.Step(f) + 0.5 * under.Step(f * 0.5 * 1.004);

    // Each note opens the filter and closes it again: the "wah".
    const double length = note == 3 ? seconds - 3.0 * note_seconds : note_seconds;
    const double x = within / length;
    const double open = 4.0 * x * (1.0 - x);
    wah.Step(source, 350.0 + 1700.0 * open, 0.35);
    const double swell = 0.35 + 0.65 * open;
    out[n] = wah.low() * swell * (1.0 - 0.3 * t / seconds);
  }
  return out;
}

}  // namespace

std::uint32_t Xorshift32::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double Xorshift32::Unit() { return static_cast<double>(Next()) / 4294967296.0; }

double Xorshift32::Noise() { return 2.0 * Unit() - 1.0; }

double Sine_Cycles(double cycles) {
  // Fold to [-1/4, 1/4] of a cycle, where the Taylor series to x^13 is good to 1e-9.
  double p = cycles - static_cast<double>(static_cast<long long>(cycles));
  if (p < 0.0) p += 1.0;
  if (p >= 0.5) p -= 1.0;
  if (p > 0.25) p = 0.5 - p;
  if (p < -0.25) p = -0.5 - p;
  const double x = 2.0 * Pi * p;
  const double x2 = x * x;
  double term = x, sum = x;
  for (int k = 2; k <= 13; k += 2) {
    term *= -x2 / (k * (k + 1));
    sum += term;
  }
  return sum;
}

double Exp(double x) {
  // Halve until the series converges fast, then square back; both steps are exact or nearly.
  int halvings = 0;
  while ((x > 0.5 || x < -0.5) && halvings < 64) {
    x *= 0.5;
    ++halvings;
  }
  double term = 1.0, sum = 1.0;
  for (int k = 1; k <= 16; ++k) {
    term *= x / k;
    sum += term;
  }
  while (halvings-- > 0) sum *= sum;
  return sum;
}

std::vector<std::int16_t> Finish_Sound(std::vector<double> signal, std::size_t fade_in, std::size_t fade_out) {
  const std::size_t count = signal.size();
  fade_in = std::min(fade_in, count);
  fade_out = std::min(fade_out, count);
  for (std::size_t i = 0; i < fade_in; ++i) {
    const double s = Sine_Cycles(0.25 * static_cast<double>(i) / static_cast<double>(fade_in));
    signal[i] *= s * s;
  }
  for (std::size_t j = 0; j < fade_out; ++j) {  // j counts back from the last sample
    const double s = Sine_Cycles(0.25 * static_cast<double>(j) / static_cast<double>(fade_out));
    signal[count - 1 - j] *= s * s;
  }

  double peak = 0.0;
  for (double v : signal) peak = std::max(peak, v < 0.0 ? -v : v);
  std::vector<std::int16_t> out(count, 0);
  if (peak == 0.0) return out;
  const double scale = Sound_Peak / peak;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = signal[i] * scale;
    const double magnitude = std::min<double>(Sound_Peak, (v < 0.0 ? -v : v) + 0.5);
    const auto rounded = static_cast<std::int16_t>(magnitude);
    out[i] = static_cast<std::int16_t>(v < 0.0 ? -rounded : rounded);
  }
  return out;
}

std::vector<unsigned char> Encode_Wav(std::span<const std::int16_t> samples, std::uint32_t rate) {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<unsigned char> out;
  out.reserve(44 + data_bytes);
  // A push a byte (not an insert of the range): GCC 12 at -O2 takes the insert for an overflow.
  auto text = [&](const char* four) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(four[k]));
  };
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  text("RIFF");
  u32(36 + data_bytes);
  text("WAVE");
  text("fmt ");
  u32(16);  // size of the format chunk
  u16(1);   // PCM
  u16(1);   // mono
  u32(rate);
  u32(rate * 2);  // bytes per second
  u16(2);         // bytes per sample frame
  u16(16);        // bits per sample
  text("data");
  u32(data_bytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

std::vector<Sound_Effect> Make_Sound_Effects() {
  // A plain blast, a short sharp crack, a double blast with flying debris, and the big one
  // with its long low roll.
  const Boom_Shape boom{.seconds = 0.9,
                        .noise_decay = 0.16,
                        .cutoff_hz = 2500,
                        .cutoff_octaves = 2.5,
                        .thump_from_hz = 120,
                        .thump_to_hz = 45,
                        .thump_glide = 0.08,
                        .thump_decay = 0.15,
                        .thump_level = 0.8,
                        .seed = 0xB0041u};
  const Boom_Shape sharp{.seconds = 0.6,
                         .noise_decay = 0.09,
                         .cutoff_hz = 6000,
                         .cutoff_octaves = 3.0,
                         .thump_from_hz = 190,
                         .thump_to_hz = 70,
                         .thump_glide = 0.04,
                         .thump_decay = 0.10,
                         .thump_level = 0.55,
                         .seed = 0xB0042u};
  const Boom_Shape debris{.seconds = 1.1,
                          .noise_decay = 0.20,
                          .cutoff_hz = 3500,
                          .cutoff_octaves = 3.0,
                          .thump_from_hz = 100,
                          .thump_to_hz = 40,
                          .thump_glide = 0.10,
                          .thump_decay = 0.20,
                          .thump_level = 0.7,
                          .crackles_per_second = 60,
                          .echo_delay = 0.16,
                          .echo_level = 0.7,
                          .seed = 0xB0043u};
  const Boom_Shape big{.seconds = 1.6,
                       .noise_decay = 0.40,
                       .cutoff_hz = 1800,
                       .cutoff_octaves = 3.5,
                       .thump_from_hz = 80,
                       .thump_to_hz = 28,
                       .thump_glide = 0.15,
                       .thump_decay = 0.35,
                       .thump_level = 1.0,
                       .rumble_level = 0.8,
                       .rumble_peak = 0.35,
                       .seed = 0xB0044u};

  const std::size_t fade_in = Samples(0.003);
  std::vector<Sound_Effect> effects;
  auto add = [&](const char* name, std::vector<double> signal, double fade_out_seconds) {
    effects.push_back({name, Finish_Sound(std::move(signal), fade_in, Samples(fade_out_seconds))});
  };
  add("BOOM.WAV", Boom(boom), 0.15);
  add("BOOM2.WAV", Boom(sharp), 0.1);
  add("BOOM3.WAV", Boom(debris), 0.2);
  add("BOOM4.WAV", Boom(big), 0.3);
  add("ASHIELD.WAV", Shield(), 0.12);
  add("TELEPORT.WAV", Teleport(), 0.1);
  add("TICK.WAV", Tick(), 0.02);
  add("FAILB.WAV", Fail(), 0.15);
  return effects;
}
