// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_math.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "util/user_locale.h"

float KelMath::TWO_PI = 6.2831855f;

namespace {

constexpr float kWrap = 6.28f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kMinLengthProduct = 1e-15f;

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void failParse(std::string_view piece) {
  throw std::invalid_argument("KelMath::GetVector2FromString: not a number: \"" + std::string(piece) + "\"");
}

// Reads a classic-notation number that the caller has already checked for its form.
bool readClassic(const std::string& text, float& out) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> out;
  return !in.fail();
}

// Parses one number in the locale's notation. The text is checked and rewritten in classic
// notation here, so the standard libraries only ever see one well-formed form and agree on it.
float parseLocaleFloat(std::string_view piece, const std::locale& locale) {
  const auto& punct = std::use_facet<std::numpunct<char>>(locale);
  const char decimal_point = punct.decimal_point();
  const char group_sep = punct.thousands_sep();

  std::size_t begin = 0;
  std::size_t end = piece.size();
  while (begin < end && isBlank(piece[begin])) ++begin;
  while (end > begin && isBlank(piece[end - 1])) --end;

  std::string classic;
  std::size_t i = begin;
  if (i < end && (piece[i] == '+' || piece[i] == '-')) classic += piece[i++];
  std::size_t digits = 0;
  // Group separators are accepted anywhere in the integer part once a digit has been read.
  while (i < end) {
    if (isDigit(piece[i])) {
      classic += piece[i];
      ++digits;
    } else if (!(piece[i] == group_sep && piece[i] != decimal_point && digits > 0)) {
      break;
    }
    ++i;
  }
  if (i < end && piece[i] == decimal_point) {
    classic += '.';
    ++i;
    while (i < end && isDigit(piece[i])) {
      classic += piece[i++];
      ++digits;
    }
  }
  if (digits == 0) failParse(piece);
  if (i < end && (piece[i] == 'e' || piece[i] == 'E')) {
    classic += 'e';
    ++i;
    if (i < end && (piece[i] == '+' || piece[i] == '-')) classic += piece[i++];
    std::size_t exponent_digits = 0;
    while (i < end && isDigit(piece[i])) {
      classic += piece[i++];
      ++exponent_digits;
    }
    if (exponent_digits == 0) failParse(piece);
  }
  if (i != end) failParse(piece);

  float value = 0.0f;
  if (readClassic(classic, value)) return value;
  // The form is valid, so the stream refused the range. Libraries differ on whether a result
  // below the smallest normal float counts as an error; it does not here.
  std::istringstream in(classic);
  in.imbue(std::locale::classic());
  double wide = 0.0;
  in >> wide;
  const float narrow = static_cast<float>(wide);
  if (!in.fail() && std::isfinite(narrow)) return narrow;
  throw std::out_of_range("KelMath::GetVector2FromString: number out of range: \"" + std::string(piece) +
                          "\"");
}

float wrapOnce(float val) {
  if (val > kWrap) return val - kWrap;
  if (val < -kWrap) return val + kWrap;
  return val;
}

float squaredDistance(const engine::Vec3& pa, const engine::Vec3& pb) {
  const float dx = pb.x - pa.x;
  const float dy = pb.y - pa.y;
  const float dz = pb.z - pa.z;
  // One product per statement, so no compiler fuses them into a different rounding.
  float sum = dy * dy;
  sum += dx * dx;
  sum += dz * dz;
  return sum;
}

}  // namespace

engine::Vec2 KelMath::GetVector2FromString(const std::string& str) {
  return GetVector2FromString(str, userLocale());
}

engine::Vec2 KelMath::GetVector2FromString(const std::string& str, const std::locale& locale) {
  const std::size_t comma = str.find(',');
  if (comma == std::string::npos) {
    throw std::invalid_argument("KelMath::GetVector2FromString: expected \"x,y\", got \"" + str + "\"");
  }
  const std::string_view text(str);
  const std::size_t next = text.find(',', comma + 1);
  const std::string_view x_piece = text.substr(0, comma);
  const std::string_view y_piece =
      text.substr(comma + 1, next == std::string_view::npos ? std::string_view::npos : next - comma - 1);
  const float x = parseLocaleFloat(x_piece, locale);
  const float y = parseLocaleFloat(y_piece, locale);
  return {x, y};
}

float KelMath::GetAngle(engine::Vec2 v1, engine::Vec2 v2) {
  const float cross = v1.x * v2.y - v1.y * v2.x;
  const float sign = cross >= 0.0f ? 1.0f : -1.0f;
  const float length_product = std::sqrt((v1.x * v1.x + v1.y * v1.y) * (v2.x * v2.x + v2.y * v2.y));
  if (length_product < kMinLengthProduct) return 0.0f;
  const float cosine = std::clamp((v1.x * v2.x + v1.y * v2.y) / length_product, -1.0f, 1.0f);
  return sign * std::acos(cosine) * kRadToDeg;
}

float KelMath::RadianRotRoll(float val) { return wrapOnce(val); }

float KelMath::sinWrap(float val) { return wrapOnce(val); }

float KelMath::calcDist(const engine::Vec3& pa, const engine::Vec3& pb) { return squaredDistance(pa, pb); }

float KelMath::getDist(const engine::Vec3& pa, const engine::Vec3& pb) { return squaredDistance(pa, pb); }
