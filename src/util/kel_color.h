// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/color.h"

class KelColor {
 public:
  KelColor() = delete;

  // Parses hexadecimal RRGGBB (either case, blanks allowed around, no "#" or "0x") into an
  // opaque byte colour. Up to eight significant digits are read; the top byte of an eight-digit
  // value is ignored, alpha is always 255. Throws std::invalid_argument for an empty text, a
  // character that is not a hexadecimal digit, or more than eight significant digits.
  static engine::Color32 hexConvert(const std::string& str);
};
