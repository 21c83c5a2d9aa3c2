// SPDX-License-Identifier: GPL-3.0-or-later
// Two runs of the real game, one after the other in the same process (as a test program or a
// port that restarts the game does): the second starts as the first did, with nothing reset by
// hand in between.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "game/analytics_client.h"
#include "support/real_game.h"
#include "util/kel_random.h"

namespace {

// What a run shows of itself: the first random number it draws, and the first song its
// autoplay starts from the menu.
struct RunStart {
  int first_draw = -1;
  bool collection_on_at_start = true;
  std::string first_song;
  bool collection_on_after_menu = false;
};

RunStart playOneRun() {
  RunStart seen;
  real_game::Session session(SINGALONG_ASSETS_DIR);
  EXPECT_TRUE(session.ok());
  if (!session.ok()) return seen;
  seen.collection_on_at_start = AnalyticsClient::instance().analyticsCollectionEnabled();
  seen.first_draw = KelRandom::GetInt(1 << 30);
  engine::Engine& e = session.engine();
  // The splash, the menu, and the autoplay's first tap, within a minute of game time.
  while (e.time().time < 60.0 && seen.first_song.empty()) {
    session.step();
    if (!session.inSong()) continue;
    const auto* song = e.scene().find("/AudioSong")->getComponent<engine::AudioSource>();
    seen.first_song = song->clip ? song->clip->path : "(none)";
  }
  AnalyticsClient::instance().waitForChecks();
  seen.collection_on_after_menu = AnalyticsClient::instance().analyticsCollectionEnabled();
  // Whatever the run kept now is its own: the random generator drawn from, the autoplay's turn
  // moved on to the 123 button, analytics switched on.
  KelRandom::GetInt(1 << 30);
  return seen;
}

TEST(SecondRun, StartsCleanWithoutAnythingResetByHand) {
  const RunStart first = playOneRun();
  const RunStart second = playOneRun();
  EXPECT_FALSE(first.collection_on_at_start);
  EXPECT_TRUE(first.collection_on_after_menu) << "the main screen's check switches collection on";
  EXPECT_FALSE(second.collection_on_at_start) << "the first run's analytics switch is not the second's";
  EXPECT_NE(first.first_song.find("_letters_"), std::string::npos) << first.first_song;
  EXPECT_EQ(second.first_song, first.first_song) << "the autoplay starts with the ABC button again";
  EXPECT_EQ(second.first_draw, first.first_draw) << "the random generator starts again from seed 0";
}

}  // namespace
