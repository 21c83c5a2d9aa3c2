// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/vec.h"

// A hint for a child who waits: once nobody has touched the screen for `idle_seconds`, the
// element gently grows and shrinks about its rest scale (by up to `scale_factor`, `pulses_per_second`
// times a second) until the next touch, which puts it back at its rest scale at once.
class KelIdlePulse : public engine::Component {
 public:
  float idle_seconds = 8.0f;
  float scale_factor = 0.15f;
  float pulses_per_second = 1.0f;

  bool pulsing() const { return pulsing_; }

 protected:
  void start() override;
  void frameTick() override;

 private:
  void rest();

  engine::Vec3 scale_base;
  double last_touch_time = 0.0;
  bool pulsing_ = false;
};
