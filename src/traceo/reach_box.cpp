// SPDX-License-Identifier: GPL-3.0-or-later
#include "traceo/reach_box.h"

#include <algorithm>
#include <limits>

namespace {

// The open range of t in which from + t * step lies strictly between lo and hi along one axis;
// empty (lower >= upper) when it never does.
void openRange(float from, float step, float lo, float hi, float& lower, float& upper) {
  if (step == 0.0f) {
    const bool inside = lo < from && from < hi;
    lower = inside ? -std::numeric_limits<float>::infinity() : 1.0f;
    upper = inside ? std::numeric_limits<float>::infinity() : 0.0f;
    return;
  }
  const float a = (lo - from) / step;
  const float b = (hi - from) / step;
  lower = std::min(a, b);
  upper = std::max(a, b);
}

}  // namespace

bool pathReachesBox(engine::Vec3 from, engine::Vec3 to, engine::Vec3 centre, float half) {
  float x_lower = 0.0f;
  float x_upper = 0.0f;
  float y_lower = 0.0f;
  float y_upper = 0.0f;
  openRange(from.x, to.x - from.x, centre.x - half, centre.x + half, x_lower, x_upper);
  openRange(from.y, to.y - from.y, centre.y - half, centre.y + half, y_lower, y_upper);
  const float lower = std::max(x_lower, y_lower);
  const float upper = std::min(x_upper, y_upper);
  // Some t of the segment, 0 to 1, lies in both open ranges.
  return lower < upper && lower < 1.0f && upper > 0.0f;
}
