// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/runner_input.h"

#include "engine/ui.h"

namespace app {

// Turns taps, presses and moves into pointer events on the engine's input and keeps the last
// point, because a lift is sent to that point.
void RunnerInput::tap(const engine::Object& object) {
  const engine::Vec2 p = engine::Ui::screenPosition(engine_, object);
  engine_.input().pointerDown(p);
  last_ = p;
  release_after_ = engine_.time().frame_count + 1;
}

void RunnerInput::beforeFrame() {
  // A tap in frame 7 stores 8 and lifts in frame 8; -1 means no tap is waiting, so the lift is
  // sent once.
  if (release_after_ >= 0 && engine_.time().frame_count >= release_after_) {
    engine_.input().pointerUp(last_);
    release_after_ = -1;
  }
}

void RunnerInput::press(engine::Vec2 p) {
  engine_.input().pointerDown(p);
  last_ = p;
}

void RunnerInput::moveTo(engine::Vec2 p) {
  engine_.input().pointerMove(p);
  last_ = p;
}

void RunnerInput::release() { engine_.input().pointerUp(last_); }

void driveAutoplay(engine::Engine& engine, RunnerInput& input) {
  for (const engine::AutoplayDriver& drive : engine::autoplayDrivers()) drive(engine, input);
}

}  // namespace app
