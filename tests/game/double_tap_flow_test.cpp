// SPDX-License-Identifier: GPL-3.0-or-later
// A child's double tap on a button that changes the scene: the second tap is aimed at the old
// screen and must not press what the new screen shows in the same place.
#include <gmock/gmock.h>

#include <fstream>

#include "game/analytics_client.h"
#include "support/headless_run.h"

namespace {

// A command pressed, or a value stored, at engine time t.
struct Pressed {
  double t;
  std::string command;
};

// The commands the runner's finger pressed and the speed settings written, in a run of `script`
// that starts in `scene`.
void runScript(const std::string& scene, const std::string& script, std::vector<Pressed>& commands,
               std::vector<Pressed>& speed_writes) {
  const std::string file = ::testing::TempDir() + "double_tap_script.txt";
  std::ofstream(file) << script;
  app::Options options;
  options.assets = SINGALONG_ASSETS_DIR;
  options.scene = scene;
  options.duration = 4.0;
  options.script_file = file;
  for (const nlohmann::json& e : runHeadlessTrace(options, "2026-12-22T10:00:00")) {
    if (e["ev"] == "command") commands.push_back({e["t"].get<double>(), e["name"].get<std::string>()});
    if (e["ev"] == "setting" && e["key"] == "speed")
      speed_writes.push_back({e["t"].get<double>(), e["value"].dump()});
  }
  AnalyticsClient::instance().waitForChecks();
}

TEST(DoubleTapFlowTest, ASecondTapOnTheDotPicturesHomeButtonLeavesTheMainScreensSpeedAlone) {
  std::vector<Pressed> commands;
  std::vector<Pressed> speed_writes;
  // The home button and the speed button share their place; the second tap comes 0.25 s after
  // the first, and a deliberate tap on the speed button follows two seconds later.
  runScript("sceneTraceo", "1 tap ButtonHome\n1.25 tap ButtonSpeed\n3 tap ButtonSpeed\n", commands,
            speed_writes);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].command, "goHome");
  EXPECT_EQ(commands[1].command, "changeSpeed");
  EXPECT_GE(commands[1].t, 3.0) << "only the deliberate tap changes the speed";
  // The main screen's first start stores the default speed; only the deliberate tap changes it.
  ASSERT_EQ(speed_writes.size(), 2u);
  EXPECT_EQ(speed_writes[0].command, "0");
  EXPECT_LT(speed_writes[0].t, 1.1);
  EXPECT_EQ(speed_writes[1].command, "1");
  EXPECT_GE(speed_writes[1].t, 3.0);
}

}  // namespace
