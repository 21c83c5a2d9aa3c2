// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "test_locales.h"

namespace {

// Checks that 64-bit integers are written with the digit grouping of the locale passed in, with
// the sign kept in front and no separator below four digits.
TEST(KelStringTest, GroupsDigitsWithTheLocaleSeparator) {
  struct Case {
    std::int64_t val;
    const char* english;
  };
  // The smallest value cannot be negated in 64 bits, so it needs its own case.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {-1000, "-1,000"},
      {1234567, "1,234,567"},
      {-1234567, "-1,234,567"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KelString::getStringWithCommas(c.val, englishLocale()), c.english) << c.val;
  }
}

TEST(KelStringTest, FollowsOtherLocalesGrouping) {
  EXPECT_EQ(KelString::getStringWithCommas(-1234567, punctLocale(',', '.', "\3")), "-1.234.567");
  // Group sizes count from the right and the last one repeats: 789, then 56, 34 and 12.
  EXPECT_EQ(KelString::getStringWithCommas(123456789, punctLocale('.', ',', "\3\2")), "12,34,56,789");
  EXPECT_EQ(KelString::getStringWithCommas(1234567, std::locale::classic()), "1234567");
}

}  // namespace
