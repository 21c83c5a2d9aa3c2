// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/engine_fixture.h"

// The engine fixture counted in fixed ticks.
class TickTest : public EngineTest {
 protected:
  void ticks(int n) { frame_steps::ticks(*engine, n); }
};
