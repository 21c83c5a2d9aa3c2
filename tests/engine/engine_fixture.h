// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "probe.h"
#include "support/engine_fixture.h"

// The engine fixture with the lifecycle probe's record cleared for each test.
class ProbeTest : public EngineTest {
 protected:
  void SetUp() override {
    Probe::calls().clear();
    EngineTest::SetUp();
  }

  std::vector<std::string> takeCalls() {
    std::vector<std::string> c = Probe::calls();
    Probe::calls().clear();
    return c;
  }
};
