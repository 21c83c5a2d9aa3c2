// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/vec.h"

// Shakes an object when hit: x, y and rotation each follow a sine wave whose amplitude is
// multiplied by `decay_rate` on every fixed tick until it falls to 0.01 or less.
class KelShaker : public engine::Component {
 public:
  float decay_rate = 0.9f;
  float sin_x_velocity = 0.0f;
  float hit_sin_x_magnitude = 0.0f;
  float sin_y_velocity = 0.0f;
  float hit_sin_y_magnitude = 0.0f;
  float sin_rot_velocity = 0.0f;
  float hit_sin_rot_magnitude = 0.0f;
  // Played on every hit, when set (a toy's own short sound).
  engine::Handle<engine::AudioSource> sound;

  // Restarts every channel at its hit amplitude and plays the sound; the phases carry on where
  // they are.
  void hit();

 protected:
  void start() override;
  void fixedTick() override;

 private:
  engine::Vec3 pos_base;
  float sin_x = 0.0f;
  float sin_x_magnitude = 0.0f;
  float sin_y = 0.0f;
  float sin_y_magnitude = 0.0f;
  float sin_rot = 0.0f;
  float sin_rot_magnitude = 0.0f;
};
