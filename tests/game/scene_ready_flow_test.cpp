// SPDX-License-Identifier: GPL-3.0-or-later
// The game says when a scene is ready for a child (what the trace's "ready" events and the tests
// wait for instead of a time): the menu once its play buttons are at rest, each time it comes
// back, and a new scene only once it takes presses. A tap at that moment does what it shows.
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/ui.h"
#include "game_fixture.h"

namespace {

using SceneReadyTest = GameTest;

// Checks when the game tells a scene ready and how often, from the records in seen.ready. The
// tests act, wait for the list to grow and compare its length with the one before, so that an
// older record is not taken for the new one. A tap made right after a ready then has to work,
// which shows that the moment was not told too early.
constexpr const char* ABC = "/Canvas/ButtonPlayAbc";

TEST_F(SceneReadyTest, TheMenuIsReadyOnceAtRestAndAgainEachTimeItComesBackToRest) {
  startGame();
  ASSERT_TRUE(runUntil([&] { return !seen.ready.empty(); }, 5.0)) << "the menu is told ready";
  EXPECT_EQ(seen.ready[0].scene, "sceneGame");
  EXPECT_TRUE(menuReady());
  // Taken at the ready itself, as the measure for where the button must be when the menu is told
  // ready again.
  const engine::Vec3 rest = at(ABC).transform().position();

  tap(ABC);
  ASSERT_TRUE(runUntil([&] { return song().isPlaying(); }, 1.0)) << "a tap at the ready starts the song";
  // Waiting for the first letter puts the leaving in the middle of the song and gives a wrong
  // ready time to turn up before the count is checked.
  ASSERT_TRUE(runUntil([&] { return !seen.spritesOn(LETTER).empty(); }, 20.0));
  EXPECT_EQ(seen.ready.size(), 1u) << "nothing is ready during the song";
  game().leaveSong();  // as the held home button does
  ASSERT_TRUE(runUntil([&] { return seen.ready.size() > 1; }, 5.0)) << "the menu comes back to rest";
  EXPECT_EQ(seen.ready.size(), 2u);
  EXPECT_EQ(seen.ready[1].scene, "sceneGame");
  const engine::Vec3 back = at(ABC).transform().position();
  EXPECT_NEAR(back.y, rest.y, 0.01f) << "told once the button has slid all the way in";
  EXPECT_NEAR(back.x, rest.x, 0.01f);
  frames(120);
  EXPECT_EQ(seen.ready.size(), 2u) << "told once, not every frame";
}

TEST_F(SceneReadyTest, ANewSceneIsReadyOnlyOnceItTakesPressesAndATapThenPresses) {
  startAtMenu();
  // Finds the first record of a scene. That suits the board, which is new here, but for sceneGame
  // it would give the menu's earlier ready, so the way back is judged by the list's length and
  // last entry. The pointer is used at once, since a growing list may move its records.
  const auto readyIn = [&](const char* scene) -> const Seen::Ready* {
    for (const Seen::Ready& r : seen.ready) {
      if (r.scene == scene) return &r;
    }
    return nullptr;
  };
  tap("/Canvas/ButtonBoard");
  ASSERT_TRUE(runUntil([&] { return engine->scene().name() == "sceneBoard"; }, 2.0));
  // Read at the first frame that shows the new scene, so the settling time is counted from there.
  const double board_loaded = engine->time().time;
  ASSERT_TRUE(runUntil([&] { return readyIn("sceneBoard") != nullptr; }, 5.0)) << "the board is told ready";
  // The tiny allowance absorbs rounding in the sum of two doubles.
  EXPECT_GE(readyIn("sceneBoard")->time, board_loaded + engine::Ui::kSceneSettleSeconds - 1e-9)
      << "not while the finger that opened it still presses nothing";
  // Sounds from before the tap are skipped in the search, so the name found must come from this
  // tile.
  const std::size_t heard = seen.audio.size();
  tap("/Canvas/Tiles/Letters/A");
  const auto said =
      std::find_if(seen.audio.begin() + static_cast<long>(heard), seen.audio.end(),
                   [](const Seen::Audio& a) { return a.object == "/AudioName" && a.action == "play"; });
  ASSERT_NE(said, seen.audio.end()) << "a tile tapped at the ready says its name";
  EXPECT_EQ(said->clip, "sounds/names/en/A");

  const std::size_t before = seen.ready.size();
  tap("/Canvas/ButtonHome");
  ASSERT_TRUE(runUntil([&] { return engine->scene().name() == "sceneGame"; }, 2.0));
  const double menu_loaded = engine->time().time;
  ASSERT_TRUE(runUntil([&] { return seen.ready.size() > before; }, 5.0));
  EXPECT_EQ(seen.ready.back().scene, "sceneGame");
  EXPECT_GE(seen.ready.back().time, menu_loaded + engine::Ui::kSceneSettleSeconds - 1e-9);
  EXPECT_TRUE(menuReady());
  tap(ABC);
  EXPECT_TRUE(runUntil([&] { return song().isPlaying(); }, 1.0)) << "a tap at the ready starts the song";
}

TEST_F(SceneReadyTest, APressWhoseSongCannotBeHadLeavesTheMenuReadyAgainAtOnce) {
  startAtMenu();
  // Set once the menu is up: from here on song files are reported unavailable and all other files
  // as present, so the press fails for want of its song alone.
  fixture_platform->file_files = [](const std::string& path) {
    return path.find("/sounds/song_") == std::string::npos ? engine::Availability::Here
                                                           : engine::Availability::Unavailable;
  };
  const std::size_t before = seen.ready.size();
  tap(ABC);
  ASSERT_TRUE(runUntil([&] { return seen.ready.size() > before; }, 1.0)) << "the menu is ready again";
  EXPECT_TRUE(menuReady());
  EXPECT_EQ(seen.firstAudio(SONG, "play"), nullptr);
}

}  // namespace
