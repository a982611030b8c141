// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "core/numeric.h"

// Pins down the arithmetic and number texts that the game's results and screens depend on.
// Rounding, saturating stores, random draws and text conversion are each checked with plain calls,
// without a host or a script. Only the random test has state: Rnd and Random_Int draw from one
// generator, which Randomize resets.
TEST(Numeric, RoundTiesToEvenAndFloorGoesDown) {
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Round(2.4999), 2);
  EXPECT_EQ(Round(639.0 / 2), 320);  // the mouse's right edge becomes column 320
  EXPECT_EQ(Round(637.0 / 2), 318);
  EXPECT_EQ(Floor(-0.5), -1);
  EXPECT_EQ(Floor(3.9), 3);
}

TEST(Numeric, StoresIntoIntegersSaturate) {
  EXPECT_EQ(To_Integer(32767.4), 32767);
  EXPECT_EQ(To_Integer(1e9), 32767);
  EXPECT_EQ(To_Integer(-1e9), -32768);
  EXPECT_EQ(To_Integer(-7.5), -8);
  // NaN has no nearest integer; it stores as the lowest value.
  EXPECT_EQ(To_Integer(NAN), -32768);
  EXPECT_EQ(To_Long(3e10), 2147483647);
  EXPECT_EQ(To_Long(-3e10), -2147483647 - 1);
}

TEST(Numeric, RandomIntegersStayInTheirRange) {
  Randomize(42);
  int low = 100, high = -100;
  for (int i = 0; i < 20000; ++i) {
    const float r = Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    // The second argument is a count, not an upper bound: 20 values from -10 end at 9.
    const int w = Random_Int(-10, 20);  // the wind's range
    low = std::min(low, w);
    high = std::max(high, w);
  }
  // Exact ends, so 20000 draws must reach both, not merely stay between them.
  EXPECT_EQ(low, -10);
  EXPECT_EQ(high, 9);
  Randomize(42);
  const float first = Rnd();
  Randomize(42);
  EXPECT_EQ(Rnd(), first);
}

// A blank stands where a minus sign would, and negative zero shows as plain zero.
TEST(Numeric, NumbersReadAsTheGameShowsThem) {
  struct Case {
    float value;
    const char* text;
  } singles[] = {
      {-0.2f, "-.2"},     {9.8f, " 9.8"},          {50.3f, " 50.3"},       {-50.2f, "-50.2"},
      {6.0f, " 6"},       {0.0f, " 0"},            {-0.0f, " 0"},          {0.5f, " .5"},
      {10000.0f, " 10000"}, {1234567.0f, " 1234567"}, {1e7f, " 1E+07"},     {12345678.0f, " 1.234568E+07"},
      {0.001f, " .001"},  {1e-8f, " 1E-08"},       {-1.5e-10f, "-1.5E-10"}, {2.0f / 3.0f, " .6666667"},
  };
  for (const Case& c : singles) EXPECT_EQ(Single_Text(c.value), c.text) << c.value;

  EXPECT_EQ(Double_Text(6.0), " 6");
  EXPECT_EQ(Double_Text(0.1), " .1");
  EXPECT_EQ(Double_Text(2.0 / 3.0), " .6666666666666666");
  EXPECT_EQ(Double_Text(1e16), " 1D+16");
  EXPECT_EQ(Double_Text(-12.5), "-12.5");

  EXPECT_EQ(Number_Text(6), " 6");
  EXPECT_EQ(Number_Text(0), " 0");
  EXPECT_EQ(Number_Text(-3), "-3");
  EXPECT_EQ(Number_Text(2147483647), " 2147483647");
  EXPECT_EQ(Trimmed(Number_Text(2500)), "2500");
  EXPECT_EQ(Trimmed(Number_Text(-3)), "-3");
}
