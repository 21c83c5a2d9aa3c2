// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_color.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Checks the parsing of hex colour text with a table of accepted texts and a list of refused ones;
// letter case does not matter, and missing high digits count as zero, so "8000" gives green 128
// with no red or blue.
TEST(KelColorTest, HexConvertReadsRgbAndIsAlwaysOpaque) {
  struct Case {
    const char* text;
    engine::Color32 expected;
  };
  const Case cases[] = {
      {"FF8000", {255, 128, 0, 255}},
      {"ff8000", {255, 128, 0, 255}},
      {" \tFF8000\n", {255, 128, 0, 255}},
      // The top byte of eight digits is dropped, not taken as alpha.
      {"12FF8000", {255, 128, 0, 255}},
      {"00FF8000", {255, 128, 0, 255}},
      // Leading zeros are not significant digits.
      {"000000000012FF8000", {255, 128, 0, 255}},
      {"8000", {0, 128, 0, 255}},
      {"0", {0, 0, 0, 255}},
      {"aBcDeF", {171, 205, 239, 255}},
      {"FFFFFFFF", {255, 255, 255, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(KelColor::hexConvert(c.text), c.expected) << c.text;
}

// Whitespace may surround the digits but not split them or stand alone. Nine significant digits
// are too many, though longer text passes above when the excess is leading zeros.
TEST(KelColorTest, HexConvertRejectsBadText) {
  for (const char* text : {"", "   ", "#FF8000", "0xFF8000", "FF 80 00", "-FF8000", "+FF", "FF8000G",
                           "123456789", "FFFFFFFFF"}) {
    EXPECT_THROW(KelColor::hexConvert(text), std::invalid_argument) << '"' << text << '"';
  }
}

}  // namespace
