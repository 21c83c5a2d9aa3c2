// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "test_locales.h"

namespace {

// Checks the float helpers: the constant, angle wrapping, squared distance, signed angle and the
// parsing of number pairs. Most results are compared exactly, since rounding and the order of
// operations are part of what is checked; the angle has a small tolerance. The parser takes its
// locale as an argument, so the tests build their own punctuation and do not depend on the
// machine's settings.
TEST(KelMathTest, TwoPiIsTheSinglePrecisionValue) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(KelMath::TWO_PI), 0x40c90fdbu);
}

// A value beyond 6.28 in either direction is moved back by 6.28 once, not repeatedly: 13 becomes
// 6.72, which is still out of range. Exactly 6.28 or -6.28 stays as it is.
TEST(KelMathTest, WrapsTakeOneStepOf628) {
  struct Case {
    float in;
    float out;
  };
  const Case cases[] = {
      {6.28f, 6.28f},
      {-6.28f, -6.28f},
      {0.0f, 0.0f},
      {7.0f, 7.0f - 6.28f},
      {-7.0f, -7.0f + 6.28f},
      {13.0f, 13.0f - 6.28f},
      {-13.0f, -13.0f + 6.28f},
      // 2 pi is above 6.28, so it wraps to a small positive value instead of 0.
      {KelMath::TWO_PI, KelMath::TWO_PI - 6.28f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KelMath::RadianRotRoll(c.in), c.out) << c.in;
    EXPECT_EQ(KelMath::sinWrap(c.in), c.out) << c.in;
  }
  // Both subtractions are exact in single precision, so this recovers the very step that was used
  // and compares its bits with those of 6.28f.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(7.0f - KelMath::RadianRotRoll(7.0f)), 0x40c8f5c3u);
  EXPECT_GT(KelMath::RadianRotRoll(13.0f), 6.28f);
}

// No root is taken: offsets of 3 and 4 give 25, not 5. Callers must therefore compare the result
// with a squared limit.
TEST(KelMathTest, DistancesAreSquaredAndSummedYThenXThenZ) {
  struct Case {
    engine::Vec3 pa, pb;
    float expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {3, 4, 0}, 25.0f},
      {{1, 2, 3}, {4, 6, 15}, 169.0f},
      {{-1, -1, -1}, {-1, -1, -1}, 0.0f},
      // dy*dy + dx*dx is 2, exact; adding z's 2^24 first would round the ones away.
      {{0, 0, 0}, {1, 1, 4096}, 16777218.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KelMath::getDist(c.pa, c.pb), c.expected);
    EXPECT_EQ(KelMath::calcDist(c.pa, c.pb), c.expected);
  }
}

// Counter-clockwise is positive: from (2,2) at 45 degrees to (-3,0) at 180 gives 135. Opposite
// vectors give +180 both ways round. A zero or very short vector has no usable direction and gives
// 0, even where the tiny pair is perpendicular.
TEST(KelMathTest, GetAngleIsSignedDegrees) {
  struct Case {
    engine::Vec2 v1, v2;
    float degrees;
  };
  const Case cases[] = {
      {{1, 0}, {0, 1}, 90.0f},        {{0, 1}, {1, 0}, -90.0f}, {{1, 0}, {-1, 0}, 180.0f},
      {{-1, 0}, {1, 0}, 180.0f},      {{1, 0}, {1, 0}, 0.0f},   {{2, 2}, {-3, 0}, 135.0f},
      {{2, 2}, {0, -5}, -135.0f},     {{0, 0}, {1, 0}, 0.0f},   {{1, 0}, {0, 0}, 0.0f},
      {{1e-8f, 0}, {0, 1e-8f}, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(KelMath::GetAngle(c.v1, c.v2), c.degrees, 1e-4f)
        << "(" << c.v1.x << "," << c.v1.y << ") to (" << c.v2.x << "," << c.v2.y << ")";
  }
}

// Anything after a second comma is ignored, even if empty. 16777217 has no exact float and becomes
// 16777216.
TEST(KelMathTest, ParsesTwoNumbersSeparatedByAComma) {
  struct Case {
    const char* text;
    engine::Vec2 expected;
  };
  const Case cases[] = {
      {"1.5,-2", {1.5f, -2.0f}},
      {" 3 ,\t4e2 ", {3.0f, 400.0f}},
      {"1,2,3", {1.0f, 2.0f}},
      {"1,2,", {1.0f, 2.0f}},
      {"+.5,7.", {0.5f, 7.0f}},
      {"-0.25,1E-2", {-0.25f, 0.01f}},
      {"0.1,16777217", {0.1f, 16777216.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KelMath::GetVector2FromString(c.text, std::locale::classic()), c.expected) << c.text;
  }
}

TEST(KelMathTest, ParsingFollowsTheLocaleNotation) {
  // Decimal point '.', group separator '\''.
  const std::locale swiss = punctLocale('.', '\'', "\3");
  EXPECT_EQ(KelMath::GetVector2FromString("1'234.5, -2'000", swiss), (engine::Vec2{1234.5f, -2000.0f}));
  // Decimal point ';' shows that the locale's point is used, not '.'.
  const std::locale odd = punctLocale(';', '.', "\3");
  // Here '.' groups and ';' marks the decimals, so "1.000;5" is 1000.5 and "2;25" is 2.25. In the
  // next check '.' has neither role, so the same kind of text is refused.
  EXPECT_EQ(KelMath::GetVector2FromString("1.000;5,2;25", odd), (engine::Vec2{1000.5f, 2.25f}));
  EXPECT_THROW(KelMath::GetVector2FromString("1.5,2", punctLocale(';', '_', "\3")), std::invalid_argument);
}

// Extra text after the second number is an error unless a comma comes first: "1,2 3" fails while
// "1,2,3" is accepted above.
TEST(KelMathTest, RejectsTextThatIsNotTwoNumbers) {
  const char* bad[] = {"",      "1.5",    ",",     "1,",    ",1",    "a,1",   "1,b", "1,2x", "1e,2",
                       "1,2e+", "0x10,1", "inf,1", "1,nan", "- 1,2", "1 2,3", ".,1", "'1,2", "1,2 3"};
  const std::locale swiss = punctLocale('.', '\'', "\3");
  for (const char* text : bad) {
    EXPECT_THROW(KelMath::GetVector2FromString(text, swiss), std::invalid_argument) << text;
  }
  // The largest float is about 3.4e38. A well-formed number beyond it raises a different exception
  // from malformed text, so callers can tell the two apart.
  EXPECT_THROW(KelMath::GetVector2FromString("1e39,0", swiss), std::out_of_range);
  EXPECT_THROW(KelMath::GetVector2FromString("0,-1e39", swiss), std::out_of_range);
  // Below the smallest float is zero, not an error.
  EXPECT_EQ(KelMath::GetVector2FromString("1e-50,0", swiss), (engine::Vec2{0.0f, 0.0f}));
}

}  // namespace
