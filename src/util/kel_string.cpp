// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_string.h"

#include <sstream>

#include "util/user_locale.h"

std::string KelString::getStringWithCommas(std::int64_t val) {
  return getStringWithCommas(val, userLocale());
}

std::string KelString::getStringWithCommas(std::int64_t val, const std::locale& locale) {
  // The locale's numeric punctuation supplies the group separator and the group sizes.
  std::ostringstream out;
  out.imbue(locale);
  out << static_cast<long long>(val);
  return out.str();
}
