// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <locale>
#include <string>

#include "engine/vec.h"

// Small maths helpers.
class KelMath {
 public:
  KelMath() = delete;

  // Single-precision 2 pi. Nothing here reads it: the wraps below use 6.28.
  static float TWO_PI;

  // Parses "x,y" in the user's locale: blanks around each number, a sign, the locale's decimal
  // point, an exponent and the locale's group separators are accepted; pieces after the second
  // comma are ignored. Throws std::invalid_argument when there is no comma or a piece is not a
  // number, std::out_of_range when a number is too large for a float.
  static engine::Vec2 GetVector2FromString(const std::string& str);
  static engine::Vec2 GetVector2FromString(const std::string& str, const std::locale& locale);

  // Signed angle in degrees from v1 to v2, -180..180: positive counter-clockwise, and positive
  // when the vectors are parallel. 0 when either vector is zero.
  static float GetAngle(engine::Vec2 v1, engine::Vec2 v2);

  // One wrap step by 6.28: above 6.28 subtract it, below -6.28 add it, else unchanged.
  static float RadianRotRoll(float val);
  static float sinWrap(float val);

  // The squared distance (no square root), summed as dy*dy + dx*dx + dz*dz.
  static float calcDist(const engine::Vec3& pa, const engine::Vec3& pb);
  static float getDist(const engine::Vec3& pa, const engine::Vec3& pb);
};
