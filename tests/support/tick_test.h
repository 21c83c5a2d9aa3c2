#pragma once

#include <cstdint>

#include "support/engine_fixture.h"

// Runs frames until exactly `n` more fixed ticks have happened (a frame at 60 fps holds at most
// one tick at 50 per second).
class TickTest : public EngineTest {
 protected:
  void ticks(int n) {
    const std::int64_t target = engine->time().fixed_count + n;
    while (engine->time().fixed_count < target) engine->frame();
  }
};
