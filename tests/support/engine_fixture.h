// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "platform/headless/headless_platform.h"
#include "support/frame_steps.h"
#include "support/log_capture.h"
#include "support/scene_driver.h"

// A headless engine (1280 x 720 screen, 50 fixed ticks and 60 frames a second, assets from
// tests/data) and the log lines written while the test runs.
class EngineTest : public ::testing::Test, protected SceneDriver {
 protected:
  void SetUp() override {
    engine::EngineConfig config;
    config.assets_root = SINGALONG_TEST_DATA_DIR;
    engine =
        std::make_unique<engine::Engine>(std::make_unique<platform::headless::HeadlessPlatform>(), config);
  }

  void TearDown() override { engine.reset(); }

  // Installs a scene from JSON text, as the scene loader reads it.
  engine::Scene& load(const std::string& json) {
    engine->setScene(engine::parseScene(json, "scenes/test.json", "test", false));
    return engine->scene();
  }

  engine::Engine& driven() override { return *engine; }

  std::vector<std::string> lines() const { return log_capture.lines(); }

  LogCapture log_capture;
  std::unique_ptr<engine::Engine> engine;
};
