// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/vec.h"

// Makes an element pulse: its x and y scale grow from the rest scale by up to `scale_factor` and
// back once per pi of phase, stepping `sin_rot_inc` radians per fixed tick.
class KelScaler : public engine::Component {
 public:
  float sin_rot_inc = 0.0f;
  float scale_factor = 0.0f;

  // Records the current local scale as the rest scale. Runs at creation; a scene may call it
  // again (command "awake") after changing the element's scale.
  void awake() override;

 protected:
  void fixedTick() override;

 private:
  float sin_rot = 0.0f;
  engine::Vec3 scale_base;
};
