// The headless runner's --autoplay traces the dot pictures with a finger, segment by segment,
// through a whole visit and back to the main screen.
#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/backend/headless/runner.h"
#include "engine/log.h"

namespace {

TEST(TraceoAutoplayTest, DragsFromMarkerToMarkerUntilTheVisitEnds) {
  const std::string trace = ::testing::TempDir() + "singalong_traceo_autoplay.jsonl";
  engine::setLogToStderr(false);
  engine::headless::RunnerOptions options;
  options.assets = SINGALONG_ASSETS_DIR;
  options.scene = "sceneTraceo";
  options.duration = 90.0;
  options.autoplay = true;
  options.trace_file = trace;
  long long ticks = 0;
  ASSERT_TRUE(engine::headless::parseIsoDateTime("2026-12-22T10:00:00", ticks));
  options.clock_ticks = ticks;
  ASSERT_EQ(engine::headless::runHeadless(options), 0);
  engine::setLogToStderr(true);

  int segments = 0;
  bool back_to_main_screen = false;
  std::vector<std::string> logs;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["ev"] == "audio" && e["clip"] == "sounds/line_end" && e["action"] == "play" &&
        !back_to_main_screen) {
      ++segments;
    }
    if (e["ev"] == "scene" && e["name"] == "sceneGame") back_to_main_screen = true;
    if (e["ev"] == "log" && !back_to_main_screen) logs.push_back(e["text"].get<std::string>());
  }
  std::remove(trace.c_str());
  EXPECT_TRUE(back_to_main_screen);
  EXPECT_GE(segments, 4) << "at least one whole picture was joined";
  EXPECT_THAT(logs, ::testing::IsEmpty());
}

}  // namespace
