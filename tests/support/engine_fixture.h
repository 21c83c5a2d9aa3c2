#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_loader.h"
#include "platform/headless/headless_platform.h"

// A headless engine (1280 x 720 screen, 50 fixed ticks and 60 frames a second, assets from
// tests/data) and the log lines written while the test runs.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    log_id_ = engine::subscribeLog([this](std::string_view line) { lines.emplace_back(line); });
    engine::EngineConfig config;
    config.assets_root = SINGALONG_TEST_DATA_DIR;
    engine =
        std::make_unique<engine::Engine>(std::make_unique<platform::headless::HeadlessPlatform>(), config);
  }

  void TearDown() override {
    engine.reset();
    engine::unsubscribeLog(log_id_);
    engine::setLogToStderr(true);
  }

  // Installs a scene from JSON text, as the scene loader reads it.
  engine::Scene& load(const std::string& json) {
    engine->setScene(engine::parseScene(json, "scenes/test.json", "test", false));
    return engine->scene();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame();
  }

  engine::Object& at(const std::string& path) {
    engine::Object* o = engine->scene().find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }

  std::unique_ptr<engine::Engine> engine;
  std::vector<std::string> lines;

 private:
  int log_id_ = 0;
};
