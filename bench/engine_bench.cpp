// SPDX-License-Identifier: GPL-3.0-or-later
// Frame cost of the engine layer: how long one frame takes with many UI objects, and how long a
// scene file takes to load. Run: build/release/bench/bench_engine
#include <benchmark/benchmark.h>

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_loader.h"
#include "platform/headless/headless_platform.h"

namespace {

// Builds the JSON text of one canvas holding count images and a looping particle system. The count
// must be at least 1: with 0 the children list would begin with a comma, which is not valid JSON.
std::string sceneWithImages(int count) {
  std::string children;
  for (int i = 0; i < count; ++i) {
    if (i != 0) children += ",";
    // The x position wraps every 40 images: number 39 sits at 2340, number 40 is back at 0, so
    // larger counts stack images on the same spots.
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
  engine::Engine e(std::make_unique<platform::headless::HeadlessPlatform>(), testConfig());
  e.setScene(engine::parseScene(sceneWithImages(static_cast<int>(state.range(0))), "bench", "bench", false));
  // These frames run before the timed loop, which keeps first-frame work out of the figure.
  for (int i = 0; i < 60; ++i) e.frame();
  for (auto _ : state) {
    // A press and a release at one point precede each frame, so the measured time includes pointer
    // handling.
    e.input().pointerDown({640.0f, 360.0f});
    e.input().pointerUp({640.0f, 360.0f});
    e.frame();
  }
}
BENCHMARK(BM_Frame)->Arg(50)->Arg(500);

void BM_ParseScene(benchmark::State& state) {
  engine::setLogToStderr(false);
  engine::Engine e(std::make_unique<platform::headless::HeadlessPlatform>(), testConfig());
  // Built once outside the loop, so only the parsing and the freeing of each parsed scene are
  // timed.
  const std::string text = sceneWithImages(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::parseScene(text, "bench", "bench"));
}
BENCHMARK(BM_ParseScene)->Arg(50)->Arg(500);

// The avatar code's burst: 75 copies of a particle template made within one tick, then the
// frames while they fly, until every copy has removed itself.
void BM_Burst75(benchmark::State& state) {
  engine::setLogToStderr(false);
  engine::EngineConfig config;
  config.assets_root = SINGALONG_ASSETS_DIR;
  engine::Engine e(std::make_unique<platform::headless::HeadlessPlatform>(), config);
  e.setScene(engine::parseScene(R"({"objects": [{"name": "CanvasParticle", "rect": {},
    "components": [{"type": "Canvas"}]}]})",
                                "bench", "bench", false));
  auto burst = engine::loadTemplateFile(e.resources(), "burst_stars");
  engine::Object* canvas = e.scene().find("/CanvasParticle");
  std::int64_t frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < 75; ++i) e.instantiate(*burst, canvas);
    const std::int64_t first = e.time().frame_count;
    while (!canvas->children().empty()) e.frame();
    frames += e.time().frame_count - first;
  }
  // The sum over all iterations is divided by their number: 3 bursts of 100 frames report 100, not
  // 300.
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Burst75)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
