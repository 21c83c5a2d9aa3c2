// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/headless_platform.h"

#include <cmath>

#include "platform/codecs/reference_decoders.h"

namespace platform::headless {

// Runs the sound clock, and the local clock once startClockAt has set it, from the one simulated
// time that timeAdvanced stores.
const engine::Decoders& HeadlessPlatform::decoders() const { return codecs::referenceDecoders(); }

std::int64_t HeadlessPlatform::localDateTimeTicks() const {
  return clock_ ? clock_() : PosixPlatform::localDateTimeTicks();
}

void HeadlessPlatform::timeAdvanced(double seconds) {
  time_ = seconds;
  audio_.advanceTo(seconds);
}

void HeadlessPlatform::startClockAt(std::int64_t ticks) {
  clock_ = [this, ticks]() -> std::int64_t {
    // Reads time_ at each call: at 1e7 ticks a second, 1.5 adds 15,000,000.
    return ticks + static_cast<std::int64_t>(std::llround(time_ * 1e7));
  };
}

}  // namespace platform::headless
