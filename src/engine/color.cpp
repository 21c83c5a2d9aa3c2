// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/color.h"

namespace engine {

// Blends each channel, alpha included; `t` is not clamped, so values beyond 0..1 extrapolate.
Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
