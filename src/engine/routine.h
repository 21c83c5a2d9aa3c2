// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

namespace engine {

// What a timed routine waits for before its next step.
struct Wait {
  enum class Kind { NextFrame, Seconds, Done };
  Kind kind = Kind::Done;
  float seconds = 0.0f;

  static Wait nextFrame() { return {Kind::NextFrame, 0.0f}; }
  static Wait forSeconds(float s) { return {Kind::Seconds, s}; }
  static Wait done() { return {Kind::Done, 0.0f}; }
};

// A timed routine: its first step runs when it is started; each later step runs once the wait
// that the previous step returned is over (resumed after the frame tick). It ends when a step
// returns Wait::done(), when it is stopped, or when its owner is deactivated or destroyed.
class Routine {
 public:
  virtual ~Routine() = default;
  virtual Wait resume() = 0;
};

// A routine whose steps are one callable (it keeps its own state in its captures).
class LambdaRoutine final : public Routine {
 public:
  explicit LambdaRoutine(std::function<Wait()> step) : step_(std::move(step)) {}
  Wait resume() override { return step_(); }

 private:
  std::function<Wait()> step_;
};

}  // namespace engine
