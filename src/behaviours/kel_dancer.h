// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/vec.h"

// Makes a UI element dance while switched on: it swings sideways, bounces and wobbles, with a
// phase step per fixed tick chosen from the stored speed when dancing is switched.
class KelDancer : public engine::Component {
 public:
  float sin_rot_base = 0.0f;
  float sin_rot_adj_fast = 0.24f;
  float sin_rot_adj_slow = 0.18f;
  float mov_x = 15.0f;
  float mov_y = 75.0f;
  float rot_mult = 2.0f;

  // Starts (true) or stops (false) dancing; stopping leaves the element where it is. Either way
  // the phase step is chosen anew from the stored speed.
  void dance(bool val);

 protected:
  void awake() override;
  void fixedTick() override;

 private:
  engine::Vec3 pos_base;
  bool is_dancing = false;
  float sin_rot = 0.0f;
  float sin_rot_adj = 0.0f;
};
