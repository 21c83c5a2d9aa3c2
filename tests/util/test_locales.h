// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <locale>
#include <string>

// Locales with chosen numeric punctuation, so number parsing and formatting can be checked
// without depending on the locales installed on the machine.
class TestPunct : public std::numpunct<char> {
 public:
  TestPunct(char decimal_point, char group_sep, std::string grouping)
      : decimal_point_(decimal_point), group_sep_(group_sep), grouping_(std::move(grouping)) {}

 protected:
  char do_decimal_point() const override { return decimal_point_; }
  char do_thousands_sep() const override { return group_sep_; }
  std::string do_grouping() const override { return grouping_; }

 private:
  char decimal_point_;
  char group_sep_;
  std::string grouping_;
};

inline std::locale punctLocale(char decimal_point, char group_sep, std::string grouping) {
  return std::locale(std::locale::classic(), new TestPunct(decimal_point, group_sep, std::move(grouping)));
}

// Decimal point '.', groups of three separated by ','.
inline std::locale englishLocale() { return punctLocale('.', ',', "\3"); }
