// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/numeric.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "host/host.h"

double Round(double v) { return std::nearbyint(v); }  // the default rounding mode ties to even

double Floor(double v) { return std::floor(v); }

std::int16_t To_Integer(double v) {
  const double r = Round(v);
  if (!(r >= -32768.0)) return r > 0 ? 32767 : -32768;  // NaN lands low
  if (r > 32767.0) return 32767;
  return static_cast<std::int16_t>(r);
}

std::int32_t To_Long(double v) {
  const double r = Round(v);
  if (!(r >= -2147483648.0)) return r > 0 ? 2147483647 : std::numeric_limits<std::int32_t>::min();
  if (r > 2147483647.0) return 2147483647;
  return static_cast<std::int32_t>(r);
}

namespace {
// A small permuted congruential generator: fast, well spread, the same on every machine.
std::uint64_t rng_state = 0x853c49e6748fea9bULL;

std::uint32_t Next_Random() {
  const std::uint64_t old = rng_state;
  rng_state = old * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}
}  // namespace

float Rnd() { return static_cast<float>(Next_Random() >> 8) * (1.0f / 16777216.0f); }

int Random_Int(int first, int count) { return static_cast<int>(Floor(static_cast<double>(Rnd()) * count)) + first; }

void Randomize(std::uint32_t seed) {
  rng_state = 0;
  Next_Random();
  rng_state += 0x853c49e6748fea9bULL + seed;
  Next_Random();
}

void Randomize_From_Clock() { Randomize(Host_Random_Seed()); }

namespace {
// Lays out the digits of |v| (which must be finite and non-zero): fixed notation when it needs
// no more than max_digits digits, otherwise mantissa and exponent with the given letter.
template <class F>
std::string Layout(F v, int max_digits, char exponent_letter) {
  const double a = std::fabs(static_cast<double>(v));
  char buf[64];
  // The shortest precision that gives the value back.
  int precision = 1;
  for (; precision < max_digits; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, a);
    if (static_cast<F>(std::strtod(buf, nullptr)) == static_cast<F>(a)) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, a);
  // buf is d.ddde[+-]xx: collect the digits and the exponent.
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());

  std::string out;
  if (exponent >= 0 && exponent < max_digits) {
    if (n <= exponent + 1) {
      out = digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
      out = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
    }
  } else if (exponent < 0 && (-exponent - 1) + n <= max_digits) {
    out.assign(1, '.').append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
  } else {
    out = digits.substr(0, 1);
    if (n > 1) out.append(1, '.').append(digits, 1);
    char e[16];
    std::snprintf(e, sizeof e, "%c%c%02d", exponent_letter, exponent < 0 ? '-' : '+', std::abs(exponent));
    out += e;
  }
  return out;
}

template <class F>
std::string Float_Text(F v, int max_digits, char exponent_letter) {
  if (std::isnan(v)) return " NaN";
  if (std::isinf(v)) return v > 0 ? " Inf" : "-Inf";
  if (v == 0) return " 0";
  std::string out(1, v < 0 ? '-' : ' ');
  return out.append(Layout(v, max_digits, exponent_letter));
}
}  // namespace

std::string Number_Text(long long v) {
  std::string out = v < 0 ? "" : " ";
  return out.append(std::to_string(v));
}

std::string Single_Text(float v) { return Float_Text(v, 7, 'E'); }

std::string Double_Text(double v) { return Float_Text(v, 16, 'D'); }

std::string Trimmed(const std::string& number_text) {
  return (!number_text.empty() && number_text[0] == ' ') ? number_text.substr(1) : number_text;
}
