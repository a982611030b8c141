// SPDX-License-Identifier: GPL-2.0-or-later
// Fixed arrays with the game's own index ranges (1..8 for players, 0..127 for scan codes, ...).
//
// Every game array is one of these, created once with its bounds and living for the whole run.
// Multi-dimensional arrays are stored with the first index varying fastest, so that
// TankSprite(1..52, look, layer) is one contiguous screen block, as the block routines need.
// Debug and test builds check every index, so an off-by-one fails loudly instead of painting
// the wrong pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <span>

#ifndef NDEBUG
#define ORDNAX_CHECK_INDEX(ok, i, lo, hi)                                                   \
  do {                                                                                      \
    if (!(ok)) {                                                                            \
      std::fprintf(stderr, "array index %d outside %d..%d\n", static_cast<int>(i), lo, hi); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)
#else
#define ORDNAX_CHECK_INDEX(ok, i, lo, hi) ((void)0)
#endif

template <class T, int Lo, int Hi>
class Arr {
 public:
  static constexpr int Count = Hi - Lo + 1;

  T& operator()(int i) {
    ORDNAX_CHECK_INDEX(i >= Lo && i <= Hi, i, Lo, Hi);
    return v_[static_cast<std::size_t>(i - Lo)];
  }
  const T& operator()(int i) const {
    ORDNAX_CHECK_INDEX(i >= Lo && i <= Hi, i, Lo, Hi);
    return v_[static_cast<std::size_t>(i - Lo)];
  }
  void Fill(const T& value) { v_.fill(value); }
  // The elements from index i to the end, for the routines that treat an array as raw words.
  std::span<T> From(int i) {
    ORDNAX_CHECK_INDEX(i >= Lo && i <= Hi, i, Lo, Hi);
    return std::span<T>(v_).subspan(static_cast<std::size_t>(i - Lo));
  }

 private:
  std::array<T, Count> v_{};
};

template <class T, int Lo1, int Hi1, int Lo2, int Hi2>
class Arr2 {
 public:
  static constexpr int N1 = Hi1 - Lo1 + 1, N2 = Hi2 - Lo2 + 1;

  T& operator()(int i, int j) { return v_[Index(i, j)]; }
  const T& operator()(int i, int j) const { return v_[Index(i, j)]; }
  void Fill(const T& value) { v_.fill(value); }

 private:
  static std::size_t Index(int i, int j) {
    ORDNAX_CHECK_INDEX(i >= Lo1 && i <= Hi1, i, Lo1, Hi1);
    ORDNAX_CHECK_INDEX(j >= Lo2 && j <= Hi2, j, Lo2, Hi2);
    return static_cast<std::size_t>((i - Lo1) + N1 * (j - Lo2));
  }
  std::array<T, static_cast<std::size_t>(N1) * N2> v_{};
};

template <class T, int Lo1, int Hi1, int Lo2, int Hi2, int Lo3, int Hi3>
class Arr3 {
 public:
  static constexpr int N1 = Hi1 - Lo1 + 1, N2 = Hi2 - Lo2 + 1, N3 = Hi3 - Lo3 + 1;

  T& operator()(int i, int j, int k) { return v_[Index(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return v_[Index(i, j, k)]; }
  void Fill(const T& value) { v_.fill(value); }
  // The elements from (i, j, k) to the end of the storage (first index fastest).
  std::span<T> From(int i, int j, int k) { return std::span<T>(v_).subspan(Index(i, j, k)); }

 private:
  static std::size_t Index(int i, int j, int k) {
    ORDNAX_CHECK_INDEX(i >= Lo1 && i <= Hi1, i, Lo1, Hi1);
    ORDNAX_CHECK_INDEX(j >= Lo2 && j <= Hi2, j, Lo2, Hi2);
    ORDNAX_CHECK_INDEX(k >= Lo3 && k <= Hi3, k, Lo3, Hi3);
    return static_cast<std::size_t>((i - Lo1) + N1 * ((j - Lo2) + N2 * (k - Lo3)));
  }
  std::array<T, static_cast<std::size_t>(N1) * N2 * N3> v_{};
};
