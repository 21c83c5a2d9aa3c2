// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "engine/autoplay.h"
#include "engine/engine.h"

namespace app {

// Presses through the engine's input queue, as a finger would: a tap presses in one frame and
// releases in the next. The autoplay drivers and the headless runner's script press through it.
class RunnerInput : public engine::AutoplayInput {
 public:
  explicit RunnerInput(engine::Engine& engine) : engine_(engine) {}

  void tap(const engine::Object& object) override;
  // Called before the input of each frame is gathered: lifts the finger of last frame's tap.
  void beforeFrame();
  void press(engine::Vec2 p) override;
  void moveTo(engine::Vec2 p) override;
  void release() override;

  // Where a finger of a script (0 or 1) was put last.
  void remember(engine::Vec2 p, int finger = 0) { (finger == 1 ? second_ : last_) = p; }
  engine::Vec2 last(int finger = 0) const { return finger == 1 ? second_ : last_; }

 private:
  engine::Engine& engine_;
  std::int64_t release_after_ = -1;
  engine::Vec2 last_;
  engine::Vec2 second_;
};

// Runs every autoplay driver once, for the frame about to be played.
void driveAutoplay(engine::Engine& engine, RunnerInput& input);

}  // namespace app
