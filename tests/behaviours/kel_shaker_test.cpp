// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/kel_shaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/tick_test.h"

namespace {

using engine::Vec3;

// A rattle under a moved parent, so its world and local placements differ; it starts tilted 30.
std::string rattleScene(const std::string& fields) {
  return R"({"objects": [{"name": "Holder", "transform": {"position": [10, 0, 0]}, "children": [
    {"name": "Rattle", "transform": {"position": [3, 4, 5], "rotation": 30},
     "components": [{"type": "KelShaker")" +
         fields + "}]}]}]}";
}

class KelShakerTest : public TickTest {
 protected:
  KelShaker* setUpRattle(const std::string& fields) {
    load(rattleScene(fields));
    frames(1);  // the rest pose is taken before the first tick
    return at("/Holder/Rattle").getComponent<KelShaker>();
  }
  Vec3 world() { return at("/Holder/Rattle").transform().position(); }
  float tilt() { return at("/Holder/Rattle").transform().localRotation(); }
};

TEST_F(KelShakerTest, EachChannelEndsOnTheTickItsAmplitudeFallsTo0Point01) {
  struct Case {
    std::string fields;
    int end_tick;  // the tick on which the channel falls idle
  };
  const std::vector<Case> cases = {
      {R"(, "sin_x_velocity": 0.7, "hit_sin_x_magnitude": 1)", 44},
      {R"(, "sin_x_velocity": 0.7, "hit_sin_x_magnitude": 10)", 66},
      {R"(, "sin_y_velocity": 0.4, "hit_sin_y_magnitude": 1)", 44},
      {R"(, "sin_rot_velocity": 0.9, "hit_sin_rot_magnitude": 25)", 75},
      {R"(, "sin_x_velocity": 0.7, "hit_sin_x_magnitude": 0.011)", 1},  // at most 0.01 / 0.9: the first tick
      {R"(, "sin_rot_velocity": 0.9, "hit_sin_rot_magnitude": 0.005)", 1},
      {R"(, "decay_rate": 0.5, "sin_y_velocity": 1, "hit_sin_y_magnitude": 4)", 9},
  };
  for (const Case& c : cases) {
    KelShaker* shaker = setUpRattle(c.fields);
    const bool rotates = c.fields.find("rot") != std::string::npos;
    shaker->hit();
    int end = 0;
    for (int t = 1; t <= 200 && end == 0; ++t) {
      ticks(1);
      const bool at_rest = rotates ? tilt() == 1.0f : world() == Vec3(13, 4, 5);
      if (at_rest) end = t;
    }
    EXPECT_EQ(end, c.end_tick) << c.fields;
    // Idle from then on: the coordinate stays at rest, a rotation at the 1-degree tilt.
    ticks(5);
    EXPECT_EQ(world(), Vec3(13, 4, 5)) << c.fields;
    EXPECT_EQ(tilt(), rotates ? 1.0f : 30.0f) << c.fields;
  }
}

TEST_F(KelShakerTest, HitsWithoutAPositiveAmplitudeLeaveTheChannelsIdle) {
  for (const std::string& fields :
       {std::string(),
        std::string(R"(, "sin_x_velocity": 1, "hit_sin_x_magnitude": -3, "hit_sin_y_magnitude": -1,
                                   "sin_rot_velocity": 1, "hit_sin_rot_magnitude": -20)")}) {
    setUpRattle(fields);
    at("/Holder/Rattle").transform().setPosition({0, 0, 0});  // moved away from rest after the start
    at("/Holder/Rattle").getComponent<KelShaker>()->hit();
    ticks(10);
    EXPECT_EQ(world(), Vec3(0, 0, 0)) << "nothing puts it back: " << fields;
    EXPECT_EQ(tilt(), 30.0f) << fields;
  }
}

TEST_F(KelShakerTest, WhileOnlyYShakesXAndZStayExactlyAtRest) {
  KelShaker* shaker = setUpRattle(R"(, "sin_y_velocity": 0.5, "hit_sin_y_magnitude": 2)");
  shaker->hit();
  for (int t = 1; t <= 30; ++t) {
    ticks(1);
    ASSERT_EQ(world().x, 13.0f);
    ASSERT_EQ(world().z, 5.0f);
    if (t <= 12) {  // before the phase first wraps
      ASSERT_NEAR(world().y, 4 + 2 * std::pow(0.9f, t) * std::sin(0.5f * t), 1e-4) << t;
    }
  }
}

TEST_F(KelShakerTest, PhasesWrapAt6Point28AndTheRotationIsSetOutright) {
  KelShaker* shaker = setUpRattle(
      R"(, "sin_x_velocity": 3, "hit_sin_x_magnitude": 10, "sin_rot_velocity": 3, "hit_sin_rot_magnitude": 20)");
  shaker->hit();
  ticks(3);  // phases 3, 6, then 9 - 6.28 = 2.72 (not 9 - 2 pi)
  const float mag = 10 * 0.9f * 0.9f * 0.9f;
  EXPECT_NEAR(world().x, 13 + mag * std::sin(2.72f), 1e-4);
  EXPECT_NEAR(world().y, 4.0f, 1e-6);
  EXPECT_NEAR(tilt(), 2 * mag * std::sin(2.72f - 1.57f), 1e-4)
      << "no trace of the scene's 30 or earlier ticks";
}

TEST_F(KelShakerTest, ASecondHitRestartsTheAmplitudesButNotThePhases) {
  const std::string fields = R"(, "sin_x_velocity": 0.5, "hit_sin_x_magnitude": 4)";
  KelShaker* shaker = setUpRattle(fields);
  shaker->hit();
  shaker->hit();  // two in a row are one
  ticks(1);
  EXPECT_NEAR(world().x, 13 + 4 * 0.9f * std::sin(0.5f), 1e-4);
  ticks(4);
  shaker->hit();
  ticks(1);  // the sixth step of the phase, at the amplitude of a fresh hit
  EXPECT_NEAR(world().x, 13 + 4 * 0.9f * std::sin(3.0f), 1e-4);
}

TEST_F(KelShakerTest, TheOneDegreeTiltStaysUntilTheNextHitStartsTheRotation) {
  KelShaker* shaker = setUpRattle(R"(, "sin_rot_velocity": 0.9, "hit_sin_rot_magnitude": 0.011)");
  shaker->hit();
  ticks(3);
  EXPECT_EQ(tilt(), 1.0f);
  shaker->hit_sin_rot_magnitude = 25;
  shaker->hit();
  ticks(1);  // the phase is still 0: it did not advance on the tick that ended the last shake
  EXPECT_NEAR(tilt(), 25 * 0.9f * std::sin(0.9f - 1.57f), 1e-4);
}

}  // namespace
