// Frame cost of the engine layer: how long one frame takes with many UI objects, and how long a
// scene file takes to load. Run: build/release/bench/bench_engine
#include <benchmark/benchmark.h>

#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_loader.h"

namespace {

std::string sceneWithImages(int count) {
  std::string children;
  for (int i = 0; i < count; ++i) {
    if (i != 0) children += ",";
    children += R"({"name": "Img)" + std::to_string(i) + R"(", "rect": {"anchored": [)" +
                std::to_string(i % 40 * 60) +
                R"(, 0]}, "components": [{"type": "Image", "sprite": "images/square"}]})";
  }
  return R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [)" +
         children + R"(, {"name": "Sparkles", "rect": {}, "components": [{"type": "ParticleSystem",
         "looping": true, "emission_rate": 60, "max_particles": 100}]}]}]})";
}

engine::EngineConfig testConfig() {
  engine::EngineConfig config;
  config.assets_root = SINGALONG_TEST_DATA_DIR;
  return config;
}

void BM_Frame(benchmark::State& state) {
  engine::setLogToStderr(false);
  engine::Engine e(std::make_unique<engine::headless::HeadlessBackend>(), testConfig());
  e.setScene(engine::parseScene(sceneWithImages(static_cast<int>(state.range(0))), "bench", "bench", false));
  for (int i = 0; i < 60; ++i) e.frame();
  for (auto _ : state) {
    e.input().pointerDown({640.0f, 360.0f});
    e.input().pointerUp({640.0f, 360.0f});
    e.frame();
  }
}
BENCHMARK(BM_Frame)->Arg(50)->Arg(500);

void BM_ParseScene(benchmark::State& state) {
  engine::setLogToStderr(false);
  engine::Engine e(std::make_unique<engine::headless::HeadlessBackend>(), testConfig());
  const std::string text = sceneWithImages(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::parseScene(text, "bench", "bench"));
}
BENCHMARK(BM_ParseScene)->Arg(50)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
