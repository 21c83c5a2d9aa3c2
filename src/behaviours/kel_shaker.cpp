// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/kel_shaker.h"

#include <cmath>

#include "engine/transform.h"

namespace {

constexpr float kEndMagnitude = 0.01f;
// The phases wrap at 6.28 and the rotation follows the phase shifted by 1.57: both a little
// short of 2 pi and pi / 2.
constexpr float kWrap = 6.28f;
constexpr float kRotOffset = 1.57f;
// The tilt left behind when the rotation channel ends.
constexpr float kRestTilt = 1.0f;

// One decay step of a channel. Returns false when the channel has just ended (its amplitude is
// then 0); otherwise advances the phase and returns true.
bool step(float& magnitude, float& phase, float velocity, float decay) {
  magnitude *= decay;
  if (magnitude <= kEndMagnitude) {
    magnitude = 0.0f;
    return false;
  }
  phase += velocity;
  if (phase >= kWrap) phase -= kWrap;
  return true;
}

}  // namespace

void KelShaker::hit() {
  sin_x_magnitude = hit_sin_x_magnitude;
  sin_y_magnitude = hit_sin_y_magnitude;
  sin_rot_magnitude = hit_sin_rot_magnitude;
  if (engine::AudioSource* s = sound.get()) s->play();
}

void KelShaker::start() { pos_base = transform().position(); }

void KelShaker::fixedTick() {
  float x = pos_base.x;
  float y = pos_base.y;
  if (sin_x_magnitude > 0.0f) {
    if (step(sin_x_magnitude, sin_x, sin_x_velocity, decay_rate)) {
      x = pos_base.x + sin_x_magnitude * std::sin(sin_x);
    }
    transform().setPosition({x, pos_base.y, pos_base.z});
  }
  if (sin_y_magnitude > 0.0f) {
    if (step(sin_y_magnitude, sin_y, sin_y_velocity, decay_rate)) {
      y = pos_base.y + sin_y_magnitude * std::sin(sin_y);
    }
    transform().setPosition({x, y, pos_base.z});
  }
  if (sin_rot_magnitude > 0.0f) {
    if (step(sin_rot_magnitude, sin_rot, sin_rot_velocity, decay_rate)) {
      transform().setLocalRotation(sin_rot_magnitude * std::sin(sin_rot - kRotOffset));
    } else {
      transform().setLocalRotation(kRestTilt);
    }
  }
}

#include "engine/registry.h"

REGISTER_COMPONENT(KelShaker, engine::field("decay_rate", &KelShaker::decay_rate),
                   engine::field("sin_x_velocity", &KelShaker::sin_x_velocity),
                   engine::field("hit_sin_x_magnitude", &KelShaker::hit_sin_x_magnitude),
                   engine::field("sin_y_velocity", &KelShaker::sin_y_velocity),
                   engine::field("hit_sin_y_magnitude", &KelShaker::hit_sin_y_magnitude),
                   engine::field("sin_rot_velocity", &KelShaker::sin_rot_velocity),
                   engine::field("hit_sin_rot_magnitude", &KelShaker::hit_sin_rot_magnitude),
                   engine::field("sound", &KelShaker::sound), engine::command("hit", &KelShaker::hit));
