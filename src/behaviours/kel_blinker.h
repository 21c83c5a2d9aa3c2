// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"

// Flashes a UI element: every `blink_delay` seconds (counted in whole fixed ticks) it switches
// the alpha of its own UI graphic between 0 and 1, starting shown.
class KelBlinker : public engine::Component {
 public:
  float blink_delay = 0.2f;

 protected:
  void awake() override;
  void fixedTick() override;

 private:
  float blink_ctr = 0.0f;
  bool is_on = true;
};
