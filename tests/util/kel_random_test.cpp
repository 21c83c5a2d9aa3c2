// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/platform.h"
#include "platform/headless/headless_platform.h"

namespace {

std::vector<int> draws(int count, int max) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(KelRandom::GetInt(max));
  return out;
}

// Installs a platform with a fixed local clock for the lifetime of the object.
class FixedClock {
 public:
  explicit FixedClock(std::int64_t ticks) : saved_(engine::currentPlatform()) {
    platform_.setClock([ticks] { return ticks; });
    engine::setCurrentPlatform(&platform_);
  }
  ~FixedClock() { engine::setCurrentPlatform(saved_); }

 private:
  platform::headless::HeadlessPlatform platform_;
  engine::Platform* saved_;
};

// The generator is process-wide, so the first use can only be observed in a fresh process: the
// "threadsafe" death-test style runs the statement in a newly started copy of this program.
TEST(KelRandomFreshProcessTest, FirstUseIsSeededWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::vector<int> first = draws(8, 1000);
        // A clock whose low 32 bits are zero makes SetSeed(0) use seed 0 itself.
        const FixedClock clock(std::int64_t{7} << 32);
        KelRandom::SetSeed(0);
        std::exit(draws(8, 1000) == first ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(KelRandomTest, SameSeedRestartsTheSameSequence) {
  KelRandom::SetSeed(5);
  const auto first = draws(20, 1000);
  KelRandom::SetSeed(5);
  EXPECT_EQ(draws(20, 1000), first);
  KelRandom::SetSeed(6);
  EXPECT_NE(draws(20, 1000), first);
}

TEST(KelRandomTest, SeedZeroTakesTheLowBitsOfTheLocalClockAsSigned) {
  struct Case {
    std::int64_t ticks;
    int expected_seed;
  };
  const std::int64_t may_2024 = engine::ticksFromCivil(2024, 5, 17, 10, 30, 15.5);
  const Case cases[] = {
      {may_2024, static_cast<int>(static_cast<std::uint32_t>(may_2024))},
      // Low 32 bits with the top bit set read as a negative seed.
      {(std::int64_t{0x12345} << 32) | 0xfffffff0, -16},
      {(std::int64_t{0x12345} << 32) | 0x00000123, 0x123},
  };
  for (const Case& c : cases) {
    KelRandom::SetSeed(c.expected_seed);
    const auto expected = draws(10, 1 << 30);
    {
      const FixedClock clock(c.ticks);
      KelRandom::SetSeed(0);
    }
    EXPECT_EQ(draws(10, 1 << 30), expected) << "ticks " << c.ticks;
  }
}

TEST(KelRandomTest, GetIntStaysInItsRange) {
  KelRandom::SetSeed(11);
  for (int max : {0, 1, 2, 3, 99, INT_MAX}) {
    for (int i = 0; i < 2000; ++i) {
      const int r = KelRandom::GetInt(max);
      if (max <= 1) {
        ASSERT_EQ(r, 0) << "max " << max;
      } else {
        ASSERT_GE(r, 0) << "max " << max;
        ASSERT_LT(r, max) << "max " << max;
      }
    }
  }
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) seen.insert(KelRandom::GetInt(99));
  EXPECT_EQ(seen.size(), 99u);
}

TEST(KelRandomTest, GetIntHasNoModuloBias) {
  // Reducing 32 random bits modulo 1.5 * 2^30 would put half of all results below 2^30 instead
  // of two thirds.
  KelRandom::SetSeed(21);
  constexpr int kMax = 1610612736;
  constexpr int kDraws = 6000;
  int below = 0;
  for (int i = 0; i < kDraws; ++i) below += KelRandom::GetInt(kMax) < (1 << 30) ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(below) / kDraws, 2.0 / 3.0, 0.03);
}

TEST(KelRandomTest, NegativeMaxThrows) {
  for (int max : {-1, INT_MIN}) {
    EXPECT_THROW(KelRandom::GetInt(max), std::invalid_argument) << "max " << max;
  }
}

TEST(KelRandomTest, GetFloatCoversTheUnitInterval) {
  KelRandom::SetSeed(3);
  float low = 1.0f;
  float high = 0.0f;
  double sum = 0.0;
  constexpr int kDraws = 10000;
  for (int i = 0; i < kDraws; ++i) {
    const float f = KelRandom::GetFloat();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    low = std::min(low, f);
    high = std::max(high, f);
    sum += f;
  }
  EXPECT_LT(low, 0.01f);
  EXPECT_GT(high, 0.99f);
  EXPECT_NEAR(sum / kDraws, 0.5, 0.02);
}

TEST(KelRandomTest, GetTrueFalseIsGetIntOfTwoEqualToOne) {
  KelRandom::SetSeed(17);
  const auto ints = draws(200, 2);
  KelRandom::SetSeed(17);
  int trues = 0;
  for (int i = 0; i < 200; ++i) {
    const bool b = KelRandom::GetTrueFalse();
    EXPECT_EQ(b, ints[static_cast<std::size_t>(i)] == 1) << "draw " << i;
    trues += b ? 1 : 0;
  }
  EXPECT_GT(trues, 60);
  EXPECT_LT(trues, 140);
}

}  // namespace
