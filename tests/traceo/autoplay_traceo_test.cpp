// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner's --autoplay traces the dot pictures with a finger, segment by segment,
// through a whole visit and back to the main screen.
#include <gmock/gmock.h>

#include "support/headless_run.h"

namespace {

TEST(TraceoAutoplayTest, DragsFromMarkerToMarkerUntilTheVisitEnds) {
  app::Options options;
  options.assets = SINGALONG_ASSETS_DIR;
  options.scene = "sceneTraceo";
  options.duration = 90.0;
  options.autoplay = true;
  const auto events = runHeadlessTrace(options, "2026-12-22T10:00:00");

  int segments = 0;
  bool back_to_main_screen = false;
  std::vector<std::string> logs;
  for (const auto& e : events) {
    if (e["ev"] == "audio" && e["clip"] == "sounds/line_end" && e["action"] == "play" &&
        !back_to_main_screen) {
      ++segments;
    }
    if (e["ev"] == "scene" && e["name"] == "sceneGame") back_to_main_screen = true;
    if (e["ev"] == "log" && !back_to_main_screen) logs.push_back(e["text"].get<std::string>());
  }
  EXPECT_TRUE(back_to_main_screen);
  EXPECT_GE(segments, 4) << "at least one whole picture was joined";
  EXPECT_THAT(logs, ::testing::IsEmpty());
}

}  // namespace
