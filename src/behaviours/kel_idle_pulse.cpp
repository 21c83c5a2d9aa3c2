// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/kel_idle_pulse.h"

#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/transform.h"

// Measures the time since the last touch and derives the scale from it on each frame. start takes
// the rest scale and counts as a touch, so the first wait is a full idle_seconds.
void KelIdlePulse::start() {
  scale_base = transform().localScale();
  last_touch_time = engine::Engine::current().time().time;
}

void KelIdlePulse::frameTick() {
  engine::Engine& e = engine::Engine::current();
  const double now = e.time().time;
  if (e.input().touchedThisFrame()) {
    last_touch_time = now;
    if (pulsing_) rest();
    return;
  }
  // Counted from the end of the wait, so the phase starts at 0 and the first pulse grows without a
  // jump.
  const double idle = now - last_touch_time - static_cast<double>(idle_seconds);
  if (idle < 0.0) return;
  pulsing_ = true;
  // From the rest scale up and back, smoothly: (1 - cos) / 2 runs 0 to 1 to 0 once a pulse.
  const double phase = 2.0 * std::numbers::pi * static_cast<double>(pulses_per_second) * idle;
  // With the defaults, 8.5 seconds without a touch give phase pi and grow 0.15, so x and y are
  // 1.15 times the rest scale; at 9 seconds they are back.
  const float grow = scale_factor * static_cast<float>(0.5 * (1.0 - std::cos(phase)));
  transform().setLocalScale({scale_base.x * (1.0f + grow), scale_base.y * (1.0f + grow), scale_base.z});
}

void KelIdlePulse::rest() {
  pulsing_ = false;
  transform().setLocalScale(scale_base);
}

#include "engine/registry.h"

REGISTER_COMPONENT(KelIdlePulse, engine::field("idle_seconds", &KelIdlePulse::idle_seconds),
                   engine::field("scale_factor", &KelIdlePulse::scale_factor),
                   engine::field("pulses_per_second", &KelIdlePulse::pulses_per_second));
