// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/hold_button.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ring_fill.h"

namespace engine {

// Times a press and invokes a command once it has lasted hold_seconds. pointerPressed starts the
// count, frameTick adds each frame's delta, and letGo ends the hold, whether by lift, drift, lost
// finger or completion. Each of these refreshes the ring from progress().
float HoldButton::progress() const {
  if (!holding_ || !(hold_seconds > 0.0f)) return 0.0f;
  return static_cast<float>(std::min(1.0, held_for_ / static_cast<double>(hold_seconds)));
}

void HoldButton::pointerPressed() {
  holding_ = true;
  // Read during the press, because the UI names the pressing finger only while it hands the press
  // over.
  finger_ = Engine::current().input().pressingFinger();
  held_for_ = 0.0;
  showProgress();
}

void HoldButton::pointerDragged(bool inside) {
  if (!inside) letGo();
}

void HoldButton::frameTick() {
  if (!holding_) return;
  Engine& engine = Engine::current();
  // The holding finger's own lift and drift come through the UI; this catches a finger the
  // platform lost without a lift.
  if (!engine.input().fingerHeld(finger_)) {
    letGo();
    return;
  }
  held_for_ += engine.time().delta;
  // The tiny tolerance keeps rounding in the summed deltas from costing an extra frame.
  if (held_for_ + 1e-9 < static_cast<double>(hold_seconds)) {
    showProgress();
    return;
  }
  // Ended before the command runs, so the next tick cannot fire it again.
  letGo();
  if (!on_hold.bound()) return;
  if (EngineObserver* o = engine.observer()) o->commandInvoked(object(), on_hold.command);
  on_hold();
}

void HoldButton::letGo() {
  holding_ = false;
  held_for_ = 0.0;
  showProgress();
}

void HoldButton::showProgress() {
  if (RingFill* r = ring.get()) r->fill = progress();
}

}  // namespace engine

REGISTER_COMPONENT(engine::HoldButton, engine::field("hold_seconds", &engine::HoldButton::hold_seconds),
                   engine::field("on_hold", &engine::HoldButton::on_hold),
                   engine::field("ring", &engine::HoldButton::ring));
