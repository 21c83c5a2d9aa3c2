// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "behaviours/kel_blinker.h"
#include "behaviours/kel_scaler.h"
#include "engine/graphic.h"
#include "support/tick_test.h"

namespace {

using KelScalerTest = TickTest;
using KelBlinkerTest = TickTest;

// Builds small scenes for two periodic UI effects, one pulsing an element's scale and one
// switching an image's alpha, and samples them tick by tick. The scale tests compare growth with a
// sine of the accumulated phase, while the blink test records the ticks on which alpha changes.
// Each case loads a new scene, so pointers and references into the previous one are fetched again.
std::string scalerScene(float inc, float factor) {
  return R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Pulse", "rect": {"size": [80, 80], "scale": [2, 0.5, 3]}, "components": [{"type": "Image"},
      {"type": "KelScaler", "sin_rot_inc": )" +
         std::to_string(inc) + R"(, "scale_factor": )" + std::to_string(factor) + "}]}]}]}";
}

// Growth is added to the rest scale, not multiplied: x starts at 2 and y at 0.5, yet both gain the
// same amount. An increment of 3 still reaches the peak, because stepping back by pi makes the
// phase drift down by about 0.14 a tick and pass pi / 2.
TEST_F(KelScalerTest, APulseGrowsXAndYByUpToTheFactorAndNeverShrinks) {
  struct Case {
    float inc, factor;
    float max_growth;  // the largest growth seen over 200 ticks
  };
  for (const Case& c :
       std::vector<Case>{{0.0f, 0.5f, 0.0f}, {0.3f, 0.5f, 0.5f}, {1.0f, 0.25f, 0.25f}, {3.0f, 1.0f, 1.0f}}) {
    load(scalerScene(c.inc, c.factor));
    engine::Transform& t = at("/Canvas/Pulse").transform();
    float max_growth = 0;
    for (int i = 0; i < 200; ++i) {
      ticks(1);
      const engine::Vec3 s = t.localScale();
      const float g = s.x - 2;
      ASSERT_GE(g, 0.0f) << "inc " << c.inc;
      ASSERT_LE(g, c.factor + 1e-6f) << "inc " << c.inc;
      // The tolerance is needed because adding the same growth to 2 and to 0.5 rounds differently.
      ASSERT_NEAR(s.y - 0.5f, g, 1e-5) << "x and y grow alike";
      ASSERT_EQ(s.z, 3.0f);
      max_growth = std::max(max_growth, g);
    }
    EXPECT_NEAR(max_growth, c.max_growth, 0.01f) << "inc " << c.inc;
  }
}

// Without the step back by pi, the eleventh tick would use sin(3.3), about -0.158, and shrink the
// element below its rest size.
TEST_F(KelScalerTest, TheFirstTicksFollowTheSineOfThePhase) {
  load(scalerScene(0.3f, 0.5f));
  ticks(2);
  EXPECT_NEAR(at("/Canvas/Pulse").transform().localScale().x, 2 + 0.5f * std::sin(0.6f), 1e-5);
  ticks(9);  // 3.3 is past pi: the phase stepped back by pi to 0.158
  EXPECT_NEAR(at("/Canvas/Pulse").transform().localScale().x, 2 + 0.5f * std::sin(3.3f - 3.1415927f), 1e-4);
}

// An increment of 0 keeps the growth at 0, so each tick writes the rest scale itself and exact
// comparison shows which rest is in use.
TEST_F(KelScalerTest, CallingTheCreationStepAgainTakesTheCurrentScaleAsRest) {
  load(scalerScene(0.0f, 0.5f));
  ticks(1);
  engine::Object& o = at("/Canvas/Pulse");
  o.transform().setLocalScale({1, 1, 1});
  ticks(1);
  EXPECT_EQ(o.transform().localScale(), engine::Vec3(2, 0.5f, 3)) << "still the rest from creation";
  o.transform().setLocalScale({1, 1, 1});
  KelScaler* scaler = o.getComponent<KelScaler>();
  ASSERT_NE(scaler, nullptr);
  scaler->awake();
  ticks(1);
  EXPECT_EQ(o.transform().localScale(), engine::Vec3(1, 1, 1));
}

TEST_F(KelBlinkerTest, EachPhaseLastsTheDelayInWholeTicksStartingShown) {
  struct Case {
    const char* delay;  // scene value; empty for the default
    int ticks_per_phase;
  };
  // The seconds are summed in single precision: ten ticks of 0.02 make 0.19999997, so the default
  // 0.2 s phase ends on the eleventh tick.
  for (const Case& c : std::vector<Case>{{"", 11},
                                         {", \"blink_delay\": 0.05", 3},
                                         {", \"blink_delay\": 0.15", 8},
                                         {", \"blink_delay\": 0", 1}}) {
    // A non-empty delay starts with its own comma, so it can be spliced in after the type and an
    // empty one still leaves valid JSON.
    load(std::string(
             R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Star", "rect": {}, "components": [{"type": "Image"}, {"type": "KelBlinker")") +
         c.delay + "}]}]}]}");
    engine::Image* image = at("/Canvas/Star").getComponent<engine::Image>();
    ASSERT_EQ(image->alpha(), 1.0f);
    std::vector<int> changes;
    float last = 1.0f;
    for (int t = 1; t <= 4 * c.ticks_per_phase; ++t) {
      ticks(1);
      if (image->alpha() != last) changes.push_back(t);
      last = image->alpha();
    }
    const int n = c.ticks_per_phase;
    // Even multiples show that the timer starts from zero in each phase. With a delay of 0.05 the
    // changes fall on ticks 3, 6, 9 and 12; carrying the surplus 0.01 over would bring the third
    // to tick 8.
    EXPECT_EQ(changes, (std::vector<int>{n, 2 * n, 3 * n, 4 * n})) << c.delay;
    EXPECT_EQ(last, 1.0f) << "an even number of changes shows it again";
  }
}

}  // namespace
