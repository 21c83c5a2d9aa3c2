// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <locale>
#include <string>

class KelString {
 public:
  KelString() = delete;

  // The integer with its digits grouped as the user's locale groups them (1,234,567 in an
  // English locale), a minus sign before the digits when negative, and no decimal part.
  static std::string getStringWithCommas(std::int64_t val);
  static std::string getStringWithCommas(std::int64_t val, const std::locale& locale);
};
