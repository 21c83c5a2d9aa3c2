// SPDX-License-Identifier: GPL-3.0-or-later
// What the main screen writes when it is created: the debug announcement, the analytics check;
// and the splash scene that leads to it.
#include <gmock/gmock.h>

#include <future>
#include <thread>

#include "game/analytics.h"
#include "game_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Loads the splash and the main screen and reads back the log, the scenes shown and the analytics
// state. Creating the main screen starts a dependency check, which reports from a worker thread
// or, without threads, on the next frame. The tests therefore call waitForChecks() or run a frame
// before they read its result. AnalyticsClient is one shared instance, and a test that replaces
// its probe does so before the scene loads.
TEST_F(GameTest, TheMainScreenIsQuietAtCreationUnlessDebugging) {
  makeEngine();
  ASSERT_TRUE(engine->loadSceneNow("sceneGame"));
  frames(3);
  AnalyticsClient::instance().waitForChecks();
  EXPECT_THAT(lines(), IsEmpty());

  GlobalVars::IS_DEBUG = true;
  ASSERT_TRUE(engine->loadSceneNow("sceneGame"));
  engine->loadScene("sceneGame");  // as the dot pictures hand back
  frames(1);
  AnalyticsClient::instance().waitForChecks();
  const std::string version = "Version:" + engine::appVersionText();
  // Two loads, one immediate and one carried out in the following frame, each announce themselves
  // with two lines.
  EXPECT_THAT(lines(), ElementsAre("Debugging Mode Active", version, "Debugging Mode Active", version));
}

TEST_F(GameTest, TheSplashWaitsASecondThenOpensTheMainScreen) {
  makeEngine();
  ASSERT_TRUE(engine->loadSceneNow("sceneMenu"));
  ASSERT_TRUE(runUntil([&] { return engine->scene().name() == "sceneGame"; }, 3.0));
  // The splash is the first scene of a new engine, so the engine's time at the change is the time
  // the splash lasted.
  EXPECT_NEAR(engine->time().time, 1.0, 0.05);
  EXPECT_THAT(seen.scenes, ElementsAre("sceneMenu", "sceneGame"));
}

TEST_F(GameTest, TheSplashReadsTheMainScreenAheadSoItsPicturesAreLoadedWhileTheSplashShows) {
  makeEngine();
  ASSERT_TRUE(engine->loadSceneNow("sceneMenu"));
  // Stops a tenth of a second short of the change of scene, while the splash is still the current
  // one.
  ASSERT_TRUE(runUntil([&] { return engine->time().time >= 0.9; }, 1.0));
  ASSERT_EQ(engine->scene().name(), "sceneMenu");
  engine::SpritePtr abc;
  for (const engine::SpritePtr& s : engine->resources().sprites()) {
    if (s && s->path == "images/ui/button_abc") abc = s;
  }
  ASSERT_NE(abc, nullptr) << "the main screen's pictures are loaded before it shows";
  EXPECT_TRUE(engine->resources().held(*abc)) << "and held by the scene read ahead";
  ASSERT_TRUE(runUntil([&] { return engine->scene().name() == "sceneGame"; }, 1.0));
  const auto* button = engine->scene().find("/Canvas/ButtonPlayAbc")->getComponent<engine::Image>();
  ASSERT_NE(button, nullptr);
  // Compares pointers, not paths: a picture loaded a second time would be another object with the
  // same path.
  EXPECT_EQ(button->sprite, abc) << "the scene shown is the one read ahead";
}

class AnalyticsTest : public GameTest {
 protected:
  AnalyticsClient& client() { return AnalyticsClient::instance(); }
};

TEST_F(AnalyticsTest, AnAvailableStoreSwitchesCollectionOnAndEventsAreCountedOnTheDevice) {
  makeEngine();
  ASSERT_TRUE(engine->loadSceneNow("sceneGame"));
  client().waitForChecks();
  EXPECT_EQ(Analytics::dependencyStatus(), 0);
  EXPECT_TRUE(client().analyticsCollectionEnabled());
  EXPECT_THAT(lines(), IsEmpty());
  client().logEvent("song_complete");
  client().logEvent("song_complete");
  EXPECT_EQ(AnalyticsClient::eventCount("song_complete"), 2);
}

TEST_F(AnalyticsTest, AFailingCheckLogsOneErrorAndLeavesCollectionOff) {
  // Set before the scene loads, since creating the main screen is what starts the check.
  client().setDependencyProbe([] { return static_cast<int>(AnalyticsClient::UNAVAILABLE_MISSING); });
  makeEngine();
  ASSERT_TRUE(engine->loadSceneNow("sceneGame"));
  client().waitForChecks();
  EXPECT_EQ(Analytics::dependencyStatus(), 3);
  EXPECT_FALSE(client().analyticsCollectionEnabled());
  const std::vector<std::string> log = lines();
  // Both lines are indexed below, so another count must end the test here.
  ASSERT_EQ(log.size(), 2u) << "one error: the tagged text and the call stack";
  EXPECT_EQ(log[0],
            "<color=#8B0000>ERROR</color>[The on-device analytics client has a dependency issue:"
            "UnavailableMissing:]\n");
  EXPECT_THAT(log[1], StartsWith("<color=#8B0000>ERROR</color>    "));

  // Drops what the scene load wrote, so that only a write by logEvent() could fail the next check.
  seen.writes.clear();
  client().logEvent("song_complete");
  EXPECT_TRUE(seen.writes.empty()) << "nothing is recorded while collection is off";

  ASSERT_TRUE(engine->loadSceneNow("sceneGame"));  // every load checks again
  client().waitForChecks();
  // The log keeps its earlier lines: two from the first failed check and two from the second.
  EXPECT_EQ(lines().size(), 4u);
}

// The probe blocks on `gate` until the test opens it, so the state during a running check can be
// examined. Were the probe run on the test's own thread, startGame() would never return.
TEST_F(AnalyticsTest, NothingWaitsForTheCheckWhichReportsOnAWorkerThread) {
  std::promise<void> gate;
  // A shared future can be copied into the probe's lambda, which a plain future cannot.
  std::shared_future<void> open = gate.get_future().share();
  std::promise<std::thread::id> where;
  // `where` is captured by reference and takes a single value: the probe may run only once, and
  // waitForChecks() must see it finished before the test returns.
  client().setDependencyProbe([open, &where] {
    where.set_value(std::this_thread::get_id());
    open.wait();
    return static_cast<int>(AnalyticsClient::AVAILABLE);
  });
  startGame();  // the menu comes up while the check still runs
  EXPECT_TRUE(game().inMenu());
  EXPECT_EQ(Analytics::dependencyStatus(), Analytics::STATUS_PENDING);
  EXPECT_FALSE(client().analyticsCollectionEnabled());
  gate.set_value();
  client().waitForChecks();
  EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
  EXPECT_EQ(Analytics::dependencyStatus(), 0);
  EXPECT_TRUE(client().analyticsCollectionEnabled());
}

TEST_F(AnalyticsTest, OnAPlatformWithoutThreadsTheCheckReportsOnTheNextFrame) {
  platform_threads = false;  // as the browser page says
  std::thread::id where;
  // A plain variable is enough here, as the probe is expected on this same thread.
  client().setDependencyProbe([&where] {
    where = std::this_thread::get_id();
    return static_cast<int>(AnalyticsClient::AVAILABLE);
  });
  makeEngine();
  ASSERT_TRUE(engine->loadSceneNow("sceneGame"));
  EXPECT_EQ(Analytics::dependencyStatus(), Analytics::STATUS_PENDING);
  frames(1);
  EXPECT_EQ(Analytics::dependencyStatus(), 0);
  EXPECT_TRUE(client().analyticsCollectionEnabled());
  // A default thread id equals that of no running thread, so this also proves that the probe ran.
  EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace
