// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.h"

// Driving an engine frame by frame, as the runs do: a number of frames, until something holds,
// or until a number of fixed ticks has run.
namespace frame_steps {

// A frame at 60 a second, the game's target frame rate.
inline constexpr double kFrame = 1.0 / 60.0;

// One frame `seconds` long; without a length, one target frame.
inline void frame(engine::Engine& engine, double seconds = 0.0) {
  if (seconds > 0.0) {
    engine.frame(seconds);
  } else {
    engine.frame();
  }
}

inline void frames(engine::Engine& engine, int n, double seconds = 0.0) {
  for (int i = 0; i < n; ++i) frame(engine, seconds);
}

// Runs frames until `done` holds; false if it does not within `limit` seconds of game time.
inline bool runUntil(engine::Engine& engine, const std::function<bool()>& done, double limit,
                     double seconds = 0.0) {
  const double end = engine.time().time + limit;
  while (!done()) {
    if (engine.time().time > end) return false;
    frame(engine, seconds);
  }
  return true;
}

// Runs frames until exactly `n` more fixed ticks have happened (a frame at 60 fps holds at most
// one tick at 50 per second).
inline void ticks(engine::Engine& engine, int n) {
  const std::int64_t target = engine.time().fixed_count + n;
  while (engine.time().fixed_count < target) engine.frame();
}

}  // namespace frame_steps
