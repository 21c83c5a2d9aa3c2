// SPDX-License-Identifier: GPL-3.0-or-later
#include "characters/eye.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/tick_test.h"

namespace {

using engine::Vec3;

// One eye with a socket 60 units high; the pieces sit where a scene would put them, with lid
// scales the eye must keep in x and z.
constexpr const char* kEyeScene = R"({"objects": [
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Eye", "rect": {"anchored": [100, 50], "size": [40, 60]},
     "components": [{"type": "Eye", "eyelid_top": "LidTop", "eyelid_bottom": "LidBottom", "pupil": "Pupil"}],
     "children": [
       {"name": "Pupil", "rect": {"anchored": [2, -3], "z": 0.5, "size": [20, 20]}},
       {"name": "LidTop", "rect": {"anchored": [1, 10], "z": -1, "size": [64, 40], "scale": [1.5, 0.7, 2]}},
       {"name": "LidBottom", "rect": {"anchored": [-1, -10], "size": [64, 40], "scale": [0.8, 0.4, 1]}}]},
    {"name": "Bare", "rect": {"size": [40, 60]}, "components": [{"type": "Eye"}]}]}]})";

void expectVec(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
  EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
  EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

class EyeTest : public TickTest {
 protected:
  void SetUp() override {
    TickTest::SetUp();
    load(kEyeScene);
    eye = at("/Canvas/Eye").getComponent<Eye>();
    frames(1);  // starts run; no tick yet
  }

  Vec3 pos(const char* piece) { return at(std::string("/Canvas/Eye/") + piece).transform().localPosition(); }
  Vec3 scale(const char* piece) { return at(std::string("/Canvas/Eye/") + piece).transform().localScale(); }

  void expectOpen(Vec3 pupil, const std::string& what) {
    expectVec(pos("LidTop"), {1, 60, -1}, what + ": top lid");
    expectVec(scale("LidTop"), {1.5f, 0, 2}, what + ": top lid scale");
    expectVec(pos("LidBottom"), {-1, -54, 0}, what + ": bottom lid");
    expectVec(scale("LidBottom"), {0.8f, 0, 1}, what + ": bottom lid scale");
    expectVec(pos("Pupil"), pupil, what + ": pupil");
  }

  void expectClosed(const std::string& what) {
    expectVec(pos("LidTop"), {1, 9, -1}, what + ": top lid");
    expectVec(scale("LidTop"), {1.5f, 1, 2}, what + ": top lid scale");
    expectVec(pos("LidBottom"), {-1, -18, 0}, what + ": bottom lid");
    expectVec(scale("LidBottom"), {0.8f, 1, 1}, what + ": bottom lid scale");
    expectVec(pos("Pupil"), {2, -9, 0.5f}, what + ": pupil");
  }

  // Ticks until the eye leaves `state`; returns how many ticks that took.
  int ticksIn(int state) {
    int n = 0;
    while (eye->blinkState() == state && n < 1000) {
      ticks(1);
      ++n;
    }
    return n;
  }

  Eye* eye = nullptr;
};

TEST_F(EyeTest, CreationOpensTheLidsAndKeepsTheirXAndZ) {
  expectOpen({2, -3, 0.5f}, "after creation");
  EXPECT_EQ(eye->blinkState(), Eye::BLINK_STATE_NONE);
}

TEST_F(EyeTest, BlinkPhasesLastWholeTicksAndEndOnExactPoses) {
  struct Case {
    float close_rate, wait, open_rate;
    int close_ticks, wait_ticks, open_ticks;
  };
  // Tick length 0.02 s. Rates chosen away from exact multiples, so float sums cannot tip a phase.
  const std::vector<Case> cases = {
      {4.3f, 0.05f, 4.8f, 12, 3, 11},  // the avatar's slowest close, a short wait, its fastest open
      {60.0f, 0.0f, 100.0f, 1, 1, 1},  // a rate with rate x dt >= 1 finishes in one tick; a 0 wait costs one
      {0.9f, -1.0f, 2.2f, 56, 1, 23},  // a negative wait also costs one tick
  };
  for (const Case& c : cases) {
    const std::string what = "close " + std::to_string(c.close_rate) + ", wait " + std::to_string(c.wait);
    eye->blink(c.close_rate, c.wait, c.open_rate);
    ASSERT_EQ(eye->blinkState(), Eye::BLINK_STATE_CLOSE) << what;
    EXPECT_EQ(ticksIn(Eye::BLINK_STATE_CLOSE), c.close_ticks) << what;
    expectClosed(what + ", closed");
    EXPECT_EQ(ticksIn(Eye::BLINK_STATE_WAIT), c.wait_ticks) << what;
    expectClosed(what + ", wait over");  // nothing moves while waiting, nor on the tick that ends it
    EXPECT_EQ(ticksIn(Eye::BLINK_STATE_OPEN), c.open_ticks) << what;
    expectOpen({2, -3, 0.5f}, what + ", open again");
  }
}

TEST_F(EyeTest, ClosingMovesEveryPieceByTheSameFraction) {
  eye->blink(5.5f, 0.1f, 5.0f);
  ticks(2);  // t = 2 x 5.5 x 0.02 = 0.22
  const float t = 0.22f;
  EXPECT_NEAR(pos("LidTop").y, 60 + (9 - 60) * t, 1e-4);
  EXPECT_NEAR(pos("LidBottom").y, -54 + (-18 + 54) * t, 1e-4);
  EXPECT_NEAR(pos("Pupil").y, -3 + (-9 + 3) * t, 1e-4);
  EXPECT_NEAR(scale("LidTop").y, t, 1e-6);
  EXPECT_NEAR(scale("LidBottom").y, t, 1e-6);
  EXPECT_FLOAT_EQ(pos("LidTop").x, 1);
}

TEST_F(EyeTest, ABlinkRequestDuringABlinkIsDropped) {
  eye->blink(4.3f, 0.05f, 4.8f);
  ticks(3);
  const Vec3 top = pos("LidTop");
  eye->blink(100.0f, 5.0f, 100.0f);  // would close at once and stay shut for 5 s
  EXPECT_EQ(pos("LidTop"), top) << "the running blink is not restarted";
  EXPECT_EQ(ticksIn(Eye::BLINK_STATE_CLOSE), 12 - 3);
  EXPECT_EQ(ticksIn(Eye::BLINK_STATE_WAIT), 3);
  EXPECT_EQ(ticksIn(Eye::BLINK_STATE_OPEN), 11);
}

TEST_F(EyeTest, LookAtPutsThePupilAFixedStepFromItsRestTowardTheRawPoint) {
  struct Case {
    Vec3 point;
    Vec3 pupil;
  };
  // The pupil rests at (2, -3, 0.5). The point is not converted into the eye's space.
  const std::vector<Case> cases = {
      {{2, -3, 80}, {2, -3, 0.5f}},                 // same x and y: no direction, whatever the z
      {{2.000004f, -3.000004f, 0}, {2, -3, 0.5f}},  // closer than 0.00001 in x-y
      {{102, -3, 0}, {9.5f, -3, 0.5f}},             // far to the right: still 7.5 units
      {{2, 1.0e6f, -7}, {2, 4.5f, 0.5f}},           // far above
      {{-1, -7, 0}, {-2.5f, -9, 0.5f}},             // along (-3, -4)
      // The eye's own position in its parent, taken as it is: toward (98, 53) from the rest.
      {{100, 50, 0},
       {2 + 7.5f * 98 / std::hypot(98.0f, 53.0f), -3 + 7.5f * 53 / std::hypot(98.0f, 53.0f), 0.5f}},
  };
  for (const Case& c : cases) {
    eye->lookAt(c.point);
    const Vec3 p = pos("Pupil");
    EXPECT_NEAR(p.x, c.pupil.x, 1e-5) << c.point.x << ", " << c.point.y;
    EXPECT_NEAR(p.y, c.pupil.y, 1e-5) << c.point.x << ", " << c.point.y;
    EXPECT_FLOAT_EQ(p.z, c.pupil.z);
  }
}

TEST_F(EyeTest, ABlinkReopensToTheLastLook) {
  eye->lookAt({102, -3, 0});
  eye->blink(60.0f, 0.0f, 60.0f);
  ticks(1);
  expectClosed("closed");
  ticks(2);
  expectOpen({9.5f, -3, 0.5f}, "reopened to the look");

  eye->lookStraight();
  expectVec(pos("Pupil"), {0, 0, 0}, "straight goes to the local origin, not the rest position");
  eye->blink(60.0f, 0.0f, 60.0f);
  ticks(3);
  expectOpen({0, 0, 0}, "reopened straight");
}

TEST_F(EyeTest, ALookDuringABlinkMovesThePupilAtOnceAndTheBlinkCarriesOnFromIt) {
  eye->blink(11.0f, 0.1f, 11.0f);
  ticks(2);  // t = 0.44
  eye->lookAt({102, -3, 0});
  expectVec(pos("Pupil"), {9.5f, -3, 0.5f}, "moved at once");
  ticks(1);  // t = 0.66 between the new open pupil and the closed one
  EXPECT_NEAR(pos("Pupil").x, 9.5f + (2 - 9.5f) * 0.66f, 1e-4);
  ticks(2);  // closed, then waiting
  ASSERT_EQ(eye->blinkState(), Eye::BLINK_STATE_WAIT);
  eye->lookAt({2, 1000, 0});
  ticks(1);
  expectVec(pos("Pupil"), {2, 4.5f, 0.5f}, "while waiting the look stays");
}

TEST_F(EyeTest, AnEyeWithoutPiecesStillRuns) {
  Eye* bare = at("/Canvas/Bare").getComponent<Eye>();
  bare->lookAt({5, 5, 0});
  bare->lookStraight();
  bare->blink(60.0f, 0.0f, 60.0f);
  ticks(5);
  EXPECT_EQ(bare->blinkState(), Eye::BLINK_STATE_NONE);
}

}  // namespace
