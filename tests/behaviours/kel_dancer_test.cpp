// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/kel_dancer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/settings.h"
#include "support/tick_test.h"

namespace {

// A note with the default fields resting at (100, 200), and one with its own start phase.
constexpr const char* kNotes = R"({"objects": [
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Note", "rect": {"anchored": [100, 200], "size": [80, 80]}, "components": [{"type": "KelDancer"}]},
    {"name": "Offset", "rect": {"anchored": [0, 0], "size": [80, 80], "rotation": 10},
     "components": [{"type": "KelDancer", "sin_rot_base": 1.0, "mov_x": 40, "mov_y": 20, "rot_mult": 3,
                     "sin_rot_adj_slow": 0.5}]}]}]})";

// Checks a dancing UI element by switching it on through dance, advancing ticks and comparing its
// position and rotation with sines computed from the expected phase. The speed comes from the
// shared engine settings, which are emptied around each test so that a stored value can't leak
// between them. A scene is loaded and run for one frame before each test body, and note points
// into that scene.
class KelDancerTest : public TickTest {
 protected:
  void SetUp() override {
    TickTest::SetUp();
    engine::settings().deleteAll();
    load(kNotes);
    note = at("/Canvas/Note").getComponent<KelDancer>();
    frames(1);
  }
  void TearDown() override {
    engine::settings().deleteAll();
    TickTest::TearDown();
  }

  engine::Vec2 anchored(const char* path) { return at(path).rect()->anchored_position; }

  // Belongs to the loaded scene, so it has to be fetched again after another load, as the speed
  // test does for each case.
  KelDancer* note = nullptr;
};

// Only a stored 1 selects the fast step of 0.24. Other numbers and a missing entry fall back to
// 0.18. The setting is written before dance(true) because that call is what reads it.
TEST_F(KelDancerTest, TheStoredSpeedChoosesTheStepWhenDancingIsSwitched) {
  struct Case {
    std::optional<int> speed;
    float step;
  };
  for (const Case& c :
       std::vector<Case>{{1, 0.24f}, {0, 0.18f}, {2, 0.18f}, {-1, 0.18f}, {std::nullopt, 0.18f}}) {
    load(kNotes);
    note = at("/Canvas/Note").getComponent<KelDancer>();
    engine::settings().deleteAll();
    if (c.speed) engine::settings().setInt("speed", *c.speed);
    note->dance(true);
    ticks(1);
    // With a start phase of 0 the first tick stands at (15 sin s, 75 |cos s|) from the rest.
    const engine::Vec2 p = anchored("/Canvas/Note");
    EXPECT_NEAR(p.x, 100 + 15 * std::sin(c.step), 1e-4) << "speed " << c.speed.value_or(-99);
    EXPECT_NEAR(p.y, 200 + 75 * std::fabs(std::cos(c.step)), 1e-4) << "speed " << c.speed.value_or(-99);
  }
}

// The phase survives the second dance(true): two slow steps give 0.36, then one fast step gives
// 0.36 + 0.24 = 0.60.
TEST_F(KelDancerTest, ChangingTheSpeedLaterKeepsTheRunningStepUntilTheNextSwitch) {
  note->dance(true);  // slow
  engine::settings().setInt("speed", 1);
  ticks(2);
  EXPECT_NEAR(anchored("/Canvas/Note").x, 100 + 15 * std::sin(0.36f), 1e-4);
  note->dance(true);  // now fast, continuing from 0.36
  ticks(1);
  EXPECT_NEAR(anchored("/Canvas/Note").x, 100 + 15 * std::sin(0.60f), 1e-4);
}

TEST_F(KelDancerTest, StoppingLeavesTheElementWhereItIsAndDancingAgainContinues) {
  note->dance(true);
  ticks(3);
  const engine::Vec2 p = anchored("/Canvas/Note");
  const float r = at("/Canvas/Note").transform().localRotation();
  note->dance(false);
  ticks(5);
  // Exact equality works because a stopped dancer writes nothing, not even a rounded copy of the
  // same pose.
  EXPECT_EQ(anchored("/Canvas/Note"), p);
  EXPECT_EQ(at("/Canvas/Note").transform().localRotation(), r);
  note->dance(true);
  ticks(1);
  EXPECT_NEAR(anchored("/Canvas/Note").x, 100 + 15 * std::sin(4 * 0.18f), 1e-4) << "phase carried on";
  // Rotation accumulates, unlike position: this tick adds 2 * sin(0.72 - 1.57), about -1.5
  // degrees, to the angle left at the stop.
  EXPECT_NEAR(at("/Canvas/Note").transform().localRotation(), r + 2 * std::sin(4 * 0.18f - 1.57f), 1e-4);
}

// With no stored speed the slow step of 0.5 applies, starting from 1.0. The two turns add about
// -0.21 and 1.25 to the scene's 10 degrees, giving about 11.04.
TEST_F(KelDancerTest, WobbleStepsAddUpOnTheSceneRotationFromTheStartPhase) {
  KelDancer* d = at("/Canvas/Offset").getComponent<KelDancer>();
  d->dance(true);
  ticks(2);  // phases 1.5 and 2.0
  EXPECT_NEAR(anchored("/Canvas/Offset").x, 40 * std::sin(2.0f), 1e-4);
  EXPECT_NEAR(anchored("/Canvas/Offset").y, 20 * std::fabs(std::cos(2.0f)), 1e-4);
  EXPECT_NEAR(at("/Canvas/Offset").transform().localRotation(),
              10 + 3 * std::sin(1.5f - 1.57f) + 3 * std::sin(2.0f - 1.57f), 1e-4);
}

TEST_F(KelDancerTest, NothingMovesBeforeDancingStarts) {
  ticks(10);
  EXPECT_EQ(anchored("/Canvas/Note"), (engine::Vec2{100, 200}));
  EXPECT_EQ(at("/Canvas/Note").transform().localRotation(), 0.0f);
}

}  // namespace
