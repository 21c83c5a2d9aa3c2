// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner's --autoplay presses the play buttons as a child would.
#include <gmock/gmock.h>

#include "game/analytics_client.h"
#include "support/headless_run.h"

namespace {

TEST(AutoplayTest, TapsTheTwoPlayButtonsInTurnThroughTheNormalInputPath) {
  app::Options options;
  options.assets = SINGALONG_ASSETS_DIR;
  options.duration = 120.0;
  options.autoplay = true;
  // A clock whose random draws bring the first song back to the menu, so a second tap follows.
  const auto events = runHeadlessTrace(options, "2026-12-22T10:00:01");
  AnalyticsClient::instance().waitForChecks();

  std::vector<std::string> taps;
  std::vector<std::string> songs;
  bool left_main_screen = false;
  bool second_tap_after_a_return = false;
  for (const auto& e : events) {
    if (e["ev"] == "scene" && e["name"] == "sceneTraceo") left_main_screen = true;
    if (e["ev"] == "command") {
      taps.push_back(e["object"].get<std::string>() + " " + e["name"].get<std::string>());
      if (taps.size() == 2) second_tap_after_a_return = !left_main_screen;
    }
    if (e["ev"] == "audio" && e["object"] == "/AudioSong" && e["action"] == "play") {
      songs.push_back(e["clip"].get<std::string>());
    }
  }
  ASSERT_FALSE(taps.empty());
  EXPECT_EQ(taps[0], "/Canvas/ButtonPlayAbc startGameAbc");
  ASSERT_FALSE(songs.empty());
  EXPECT_EQ(songs[0], "sounds/song_english_letters_slow");
  EXPECT_TRUE(second_tap_after_a_return) << "this clock should bring the menu back";
  if (second_tap_after_a_return) {
    EXPECT_EQ(taps[1], "/Canvas/ButtonPlay123 startGame123");
    ASSERT_GE(songs.size(), 2u);
    EXPECT_EQ(songs[1], "sounds/song_english_numbers_slow");
  }
}

}  // namespace
