// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_color.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

// Turns hexadecimal text into an opaque colour: blanks are trimmed by moving two indexes, each
// remaining character is checked and shifted into a 32-bit value, and that value is split into
// bytes.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Returns -1 for any other character, so the sign must be tested before the result is used.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void fail(const std::string& str, const char* why) {
  throw std::invalid_argument("KelColor::hexConvert: " + std::string(why) + ": \"" + str + "\"");
}

}  // namespace

engine::Color32 KelColor::hexConvert(const std::string& str) {
  std::size_t begin = 0;
  std::size_t end = str.size();
  while (begin < end && isBlank(str[begin])) ++begin;
  while (end > begin && isBlank(str[end - 1])) --end;
  if (begin == end) fail(str, "no hexadecimal digits");

  std::uint32_t value = 0;
  int significant = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int digit = hexDigit(str[i]);
    if (digit < 0) fail(str, "not a hexadecimal digit");
    // Leading zeros do not count towards the eight digits that fit in 32 bits.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) fail(str, "more than eight hexadecimal digits");
    // Each digit enters at the low end: "1F" gives 1, then 1 * 16 + 15 = 31.
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  // The casts keep the low byte of each shift: 80FF8000 gives 255, 128, 0.
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value), 255};
}
