// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/kel_blinker.h"

#include "engine/engine.h"
#include "engine/graphic.h"
#include "engine/object.h"

void KelBlinker::awake() { is_on = true; }

void KelBlinker::fixedTick() {
  blink_ctr += engine::fixedDeltaTime();
  if (blink_ctr < blink_delay) return;
  // The overshoot is dropped, so each phase lasts the delay rounded up to whole ticks.
  blink_ctr = 0.0f;
  is_on = !is_on;
  if (engine::Graphic* g = object().getComponent<engine::Graphic>()) g->setAlpha(is_on ? 1.0f : 0.0f);
}

#include "engine/registry.h"

REGISTER_COMPONENT(KelBlinker, engine::field("blink_delay", &KelBlinker::blink_delay));
