// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/state.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/numeric.h"
#include "host/host.h"

// In the list's order, so a start value may use one given before it (TanksAlive = NumPlayers).
void Assign_Defaults() {
// Each list entry expands to an assignment or a Fill. The variadic tail swallows bounds and dump
// ranges, since clearing needs only the element type.
#define ORDNAX_VALUE(type, name, start) name = start;
#define ORDNAX_ARRAY(type, name, ...) name.Fill(type{});
#define ORDNAX_ARRAY2(type, name, ...) name.Fill(type{});
#define ORDNAX_ARRAY3(type, name, ...) name.Fill(type{});
#include "core/state_list.h"
#undef ORDNAX_VALUE
#undef ORDNAX_ARRAY
#undef ORDNAX_ARRAY2
#undef ORDNAX_ARRAY3
}

void Wait_Delay(double factor) {
  // Counted in 64 bits: on a fast machine the time bomb's 60 units pass a long's range, and a
  // long would cut the pause short.
  const double counts = Round(static_cast<double>(DelayCount) * factor);
  // The cap stays below the long long maximum of about 9.22e18, because casting a larger double
  // would be undefined. A zero or negative count waits 0. With DelayCount 15000, a factor of 0.25
  // asks for 3750 counts.
  Host_Wait_Counts(counts > 0 ? static_cast<long long>(std::min(counts, 9.0e18)) : 0, DelayCount);
}

void Start_Preview() {
  KeepTurn = 1;
  PreviewActive = 1;
}

namespace {
// The Value overloads must stand before the templates below: for built-in types and std::string,
// argument-dependent lookup would not find ones declared later.
std::string Value(Integer v) { return std::to_string(v); }
std::string Value(Long v) { return std::to_string(v); }

template <class F>
std::string Float_Value(F v) {
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same value of
  // that type, so a float 9.8f gives 9.8. It adds no terminator, hence the end pointer.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
std::string Value(float v) { return Float_Value(v); }
std::string Value(double v) { return Float_Value(v); }

std::string Value(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so bytes from 128 up don't turn negative and print as more than two hex digits. A
  // newline becomes \x0A, which keeps each value on one line.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

template <class T>
void Line(std::string& out, const char* name, const T& v) {
  out += name;
  out += '=';
  out += Value(v);
  out += '\n';
}

// Which elements of an index the dump shows.
struct Dump_Range {
  int first, last;
};
Dump_Range Dump_Players() { return {1, 8}; }
// Clamped to the 32 places of the weapon arrays; a count of 0 gives {1, 0}, and the loops write
// nothing.
Dump_Range Dump_Weapons() { return {1, WeaponCount < 0 ? 0 : (WeaponCount > 32 ? 32 : WeaponCount)}; }
Dump_Range Dump_Hidden() { return {1, 0}; }

template <class A>
void Lines(std::string& out, const char* name, const A& a, Dump_Range r) {
  for (int i = r.first; i <= r.last; ++i)
    out += std::string(name) + "(" + std::to_string(i) + ")=" + Value(a(i)) + "\n";
}

template <class A>
void Lines(std::string& out, const char* name, const A& a, Dump_Range r1, Dump_Range r2) {
  for (int i = r1.first; i <= r1.last; ++i)
    for (int j = r2.first; j <= r2.last; ++j)
      out += std::string(name) + "(" + std::to_string(i) + "," + std::to_string(j) + ")=" + Value(a(i, j)) + "\n";
}

template <class A>
void Lines(std::string& out, const char* name, const A& a, Dump_Range r1, Dump_Range r2, Dump_Range r3) {
  for (int i = r1.first; i <= r1.last; ++i)
    for (int j = r2.first; j <= r2.last; ++j)
      for (int k = r3.first; k <= r3.last; ++k)
        out += std::string(name) + "(" + std::to_string(i) + "," + std::to_string(j) + "," + std::to_string(k) +
               ")=" + Value(a(i, j, k)) + "\n";
}
}  // namespace

std::string Format_Game_State() {
  std::string o;
// The # operator turns the variable's name into its label, while ## picks the range function:
// Players becomes Dump_Players().
#define ORDNAX_VALUE(type, name, start) Line(o, #name, name);
#define ORDNAX_ARRAY(type, name, lo, hi, dump) Lines(o, #name, name, Dump_##dump());
#define ORDNAX_ARRAY2(type, name, lo1, hi1, lo2, hi2, dump1, dump2) \
  Lines(o, #name, name, Dump_##dump1(), Dump_##dump2());
#define ORDNAX_ARRAY3(type, name, lo1, hi1, lo2, hi2, lo3, hi3, dump1, dump2, dump3) \
  Lines(o, #name, name, Dump_##dump1(), Dump_##dump2(), Dump_##dump3());
#include "core/state_list.h"
#undef ORDNAX_VALUE
#undef ORDNAX_ARRAY
#undef ORDNAX_ARRAY2
#undef ORDNAX_ARRAY3
  return o;
}
