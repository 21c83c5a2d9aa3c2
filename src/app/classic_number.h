// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace app {

// A finite number in the classic notation ("2.5"), whatever the user's locale.
inline bool parseClassicNumber(const std::string& text, double& out) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> out;
  return !in.fail() && in.eof() && std::isfinite(out);
}

}  // namespace app
