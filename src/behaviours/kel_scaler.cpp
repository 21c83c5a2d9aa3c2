// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/kel_scaler.h"

#include <cmath>

#include "engine/transform.h"

namespace {

// Adds a sine of a running phase to the rest scale. The growth is added, not multiplied: rest
// scale 2 with factor 0.1 peaks at 2.1.
constexpr float kPi = 3.1415927f;

}  // namespace

void KelScaler::awake() { scale_base = transform().localScale(); }

void KelScaler::fixedTick() {
  sin_rot += sin_rot_inc;
  // |sin| repeats every pi, so the wrap causes no jump.
  if (sin_rot >= kPi) sin_rot -= kPi;
  const float g = std::fabs(std::sin(sin_rot)) * scale_factor;
  transform().setLocalScale({scale_base.x + g, scale_base.y + g, scale_base.z});
}

#include "engine/registry.h"

REGISTER_COMPONENT(KelScaler, engine::field("sin_rot_inc", &KelScaler::sin_rot_inc),
                   engine::field("scale_factor", &KelScaler::scale_factor),
                   engine::command("awake", &KelScaler::awake));
