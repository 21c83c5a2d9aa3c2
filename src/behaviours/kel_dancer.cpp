// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/kel_dancer.h"

#include <cmath>

#include "engine/rect_transform.h"
#include "engine/settings.h"
#include "engine/transform.h"
#include "util/stored_settings.h"

namespace {

// The wobble follows the phase shifted by this (a little short of pi / 2).
constexpr float kWobbleOffset = 1.57f;

}  // namespace

// The recorded position is the centre of the later swing. The step is zeroed here, so dance has to
// run after this for the phase to move.
void KelDancer::awake() {
  if (const engine::RectTransform* rt = rect()) pos_base = rt->anchoredPosition3D();
  sin_rot = sin_rot_base;
  sin_rot_adj = 0.0f;
}

void KelDancer::dance(bool val) {
  is_dancing = val;
  sin_rot_adj = engine::settings().getInt(stored_settings::KEY_SPEED) == stored_settings::SPEED_FAST
                    ? sin_rot_adj_fast
                    : sin_rot_adj_slow;
}

void KelDancer::fixedTick() {
  if (!is_dancing) return;
  // The phase keeps growing; it is never wrapped.
  sin_rot += sin_rot_adj;
  if (engine::RectTransform* rt = rect()) {
    // Set from the rest position, so no error builds up. With the default fields, phase 0 gives an
    // offset of (0, 75) and a quarter turn about (15, 0); fabs keeps the bounce from going below
    // the rest height.
    rt->anchored_position = {pos_base.x + mov_x * std::sin(sin_rot),
                             pos_base.y + mov_y * std::fabs(std::cos(sin_rot))};
  }
  // Unlike the position, this adds to the current rotation, so the tilt is the sum of the steps so
  // far and stays when dancing stops.
  transform().rotate(rot_mult * std::sin(sin_rot - kWobbleOffset));
}

#include "engine/registry.h"

REGISTER_COMPONENT(KelDancer, engine::field("sin_rot_base", &KelDancer::sin_rot_base),
                   engine::field("sin_rot_adj_fast", &KelDancer::sin_rot_adj_fast),
                   engine::field("sin_rot_adj_slow", &KelDancer::sin_rot_adj_slow),
                   engine::field("mov_x", &KelDancer::mov_x), engine::field("mov_y", &KelDancer::mov_y),
                   engine::field("rot_mult", &KelDancer::rot_mult),
                   engine::command("dance", &KelDancer::dance));
