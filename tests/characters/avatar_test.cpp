// SPDX-License-Identifier: GPL-3.0-or-later
#include "characters/avatar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "characters/eye.h"
#include "characters/shadow.h"
#include "support/tick_test.h"
#include "util/kel_random.h"

namespace {

using engine::Vec3;

// tests/data/scenes/characters.json: Bixo (id 0) rests at (-500, -200) and Dulo (id 1) at
// (500, -200), both 300 x 400, each with two eyes, two faces and a shadow under the same canvas.
class AvatarTest : public TickTest {
 protected:
  // If the scene fails to load, the fatal check makes GoogleTest skip the test body, so no test
  // runs with null avatars.
  void SetUp() override {
    TickTest::SetUp();
    ASSERT_TRUE(engine->loadSceneNow("characters"));
    bixo = at("/Canvas/Bixo").getComponent<Avatar>();
    dulo = at("/Canvas/Dulo").getComponent<Avatar>();
    frames(1);  // starts run; no tick yet
  }

  Vec3 pos(const char* path) { return at(path).transform().localPosition(); }
  float rot(const char* path) { return at(path).transform().localRotation(); }

  Avatar* bixo = nullptr;
  Avatar* dulo = nullptr;
};

TEST_F(AvatarTest, TheFirstStepOfDuloGoesLeftAndOfEveryOtherIdRight) {
  struct Case {
    int id;
    float direction;
  };
  // All five ids run on Bixo, so the expected x differs by sign alone: sin(0.08) x 300 x 0.12 is
  // about 2.88, giving -497.12 for id 0 and -502.88 for id 1.
  for (const Case& c : std::vector<Case>{{0, 1}, {1, -1}, {2, 1}, {-1, 1}, {99, 1}}) {
    bixo->avatar_id = c.id;
    bixo->animRock(0.08f, 0.12f, 1.0f);
    ticks(1);
    const Vec3 p = pos("/Canvas/Bixo");
    EXPECT_NEAR(p.x, -500 + c.direction * std::sin(0.08f) * 300 * 0.12f, 1e-3) << "id " << c.id;
    EXPECT_NEAR(p.y, -200 + 5 * std::sin(0.08f), 1e-3) << "id " << c.id;
    bixo->animNone();
  }
}

TEST_F(AvatarTest, TiltStepsAddUpFromTickToTick) {
  bixo->animRock(0.3f, 0.1f, 3.0f);
  ticks(1);
  const float pi = 3.1415927f;
  // Each tick adds a step to the angle: the first is about -2.87, the second about -2.48, so the
  // rotation then reads about -5.34. Setting the angle instead of adding would leave -2.48.
  const float first = 3 * std::sin(pi + 0.3f + 1.57f);
  EXPECT_NEAR(rot("/Canvas/Bixo"), first, 1e-4);
  ticks(1);
  EXPECT_NEAR(rot("/Canvas/Bixo"), first + 3 * std::sin(pi + 0.6f + 1.57f), 1e-4);
}

TEST_F(AvatarTest, RockingAgainSnapsBackUprightAndRestartsFromTheStartPhase) {
  bixo->animRock(0.16f, 0.24f, 4.5f);
  ticks(1);
  const Vec3 first_pos = pos("/Canvas/Bixo");
  const float first_rot = rot("/Canvas/Bixo");
  ticks(17);
  // Guards the rest of the test: without real movement by now, the snap back below would prove
  // nothing.
  ASSERT_NE(pos("/Canvas/Bixo"), first_pos);

  bixo->animRock(0.16f, 0.24f, 4.5f);
  // No tick runs between the call and these checks, so animRock itself has to put the avatar back.
  EXPECT_EQ(pos("/Canvas/Bixo"), Vec3(-500, -200, 0));
  EXPECT_EQ(at("/Canvas/Bixo").transform().rotation(), 0.0f);
  ticks(1);
  EXPECT_EQ(pos("/Canvas/Bixo"), first_pos);
  EXPECT_FLOAT_EQ(rot("/Canvas/Bixo"), first_rot);
}

TEST_F(AvatarTest, JumpingHopsFromItsRestLineAndIgnoresTheRockingAmplitudes) {
  bixo->animRock(0.08f, 0.9f, 7.0f);  // a wide, strongly tilting rock first
  ticks(10);
  bixo->animJump();
  // prev_rot starts at 0, so the first tick also catches any tilt left over from the rock.
  float max_dx = 0, max_dy = 0, prev_rot = 0;
  for (int i = 0; i < 90; ++i) {  // two cycles of 2 pi at 0.14 a tick
    ticks(1);
    const Vec3 p = pos("/Canvas/Bixo");
    const float dy = p.y + 200;
    // Resting exactly on the line, or hopping at least 0.55 above it (|v| >= 1).
    EXPECT_TRUE(dy == 0.0f || dy >= 0.55f) << "tick " << i << ": " << dy;
    max_dx = std::max(max_dx, std::fabs(p.x + 500));
    max_dy = std::max(max_dy, dy);
    EXPECT_LE(std::fabs(rot("/Canvas/Bixo") - prev_rot), 4.0f + 1e-4f)
        << "the jump tilts by at most 4 a tick";
    prev_rot = rot("/Canvas/Bixo");
  }
  // Samples 0.14 apart miss the peak by at most 0.07, which costs 135 x (1 - cos 0.07), about
  // 0.33. The slack of 0.5 covers that.
  EXPECT_NEAR(max_dx, 0.45f * 300, 0.5f) << "the jump's swing, not the rock's 0.9 x 300";
  EXPECT_NEAR(max_dy, 0.55f * 0.45f * 300, 0.5f);

  // A later rock takes its new amplitudes.
  bixo->animRock(0.08f, 0.5f, 1.0f);
  max_dx = 0;
  // Eighty ticks at 0.08 make 6.4, just over one full cycle, so both ends of the swing are
  // sampled.
  for (int i = 0; i < 80; ++i) {
    ticks(1);
    max_dx = std::max(max_dx, std::fabs(pos("/Canvas/Bixo").x + 500));
  }
  EXPECT_NEAR(max_dx, 0.5f * 300, 0.5f);
}

TEST_F(AvatarTest, ANarrowAvatarNeverLeavesItsRestLineWhileJumping) {
  at("/Canvas/Bixo").rect()->size_delta = {2, 400};  // 0.45 x 2 < 1: every |v| is below 1
  bixo->animJump();
  // Sixty ticks at 0.14 make 8.4, more than a full cycle, so the widest swing to either side is
  // included.
  for (int i = 0; i < 60; ++i) {
    ticks(1);
    ASSERT_EQ(pos("/Canvas/Bixo").y, -200.0f) << "tick " << i;
  }
}

TEST_F(AvatarTest, AHopRisesAndLandsWhereTheMotionUnderItPutsTheAvatar) {
  // At rest: up by the hop's height half way through, then exactly back on the rest position.
  bixo->hop();
  ticks(10);  // 0.2 s of 0.4
  EXPECT_NEAR(pos("/Canvas/Bixo").y, -200 + Avatar::HOP_HEIGHT, 0.5f);
  EXPECT_FLOAT_EQ(pos("/Canvas/Bixo").x, -500.0f);
  // Twenty-one ticks make 0.42 s, one tick past the hop's end, so the landing is complete even if
  // the summed tick lengths round a little below 0.4.
  ticks(11);
  EXPECT_EQ(pos("/Canvas/Bixo"), Vec3(-500, -200, 0));
  // Rocking: the hop rides on the rock's own height and goes with it.
  bixo->avatar_id = dulo->avatar_id;  // the same start phase, so the two rock alike
  dulo->animRock(0.08f, 0.12f, 1.0f);
  bixo->animRock(0.08f, 0.12f, 1.0f);
  // Both rocks began before the same tick, so subtracting Dulo's y cancels the rock and leaves the
  // hop alone.
  bixo->hop();
  ticks(10);
  EXPECT_NEAR(pos("/Canvas/Bixo").y - pos("/Canvas/Dulo").y, Avatar::HOP_HEIGHT, 0.5f);
  ticks(11);
  EXPECT_NEAR(pos("/Canvas/Bixo").y, pos("/Canvas/Dulo").y, 1e-4f);
}

TEST_F(AvatarTest, ShadowFollowsSidewaysAtTheAvatarsLowerEdge) {
  bixo->animJump();
  for (int i = 0; i < 60; ++i) {
    ticks(1);
    const engine::Vec2 shadow = at("/Canvas/BixoShadow").rect()->anchored_position;
    ASSERT_EQ(shadow.y, -400.0f) << "-200 + 400 x -0.5, also during hops; tick " << i;
    // Exact equality leaves no room for lag: the shadow must take its x from the avatar's position
    // of the same tick.
    ASSERT_EQ(shadow.x, at("/Canvas/Bixo").rect()->anchored_position.x) << "tick " << i;
  }
}

TEST_F(AvatarTest, ShadowYIsFixedFromWhereTheAvatarStoodBeforeItsFirstTick) {
  // The avatar is moved after the shadow took its height: the shadow keeps the old one.
  at("/Canvas/Bixo").rect()->anchored_position = {-300, 100};
  ticks(3);
  // The x follows to -300, while the new lower edge, 100 - 200 = -100, must not show up in y.
  EXPECT_EQ(at("/Canvas/BixoShadow").rect()->anchored_position, (engine::Vec2{-300, -400}));
}

TEST_F(AvatarTest, FacesSwitchSoThatOnlyTheLastOneCalledShows) {
  struct Case {
    std::string calls;  // h = setHappy, s = setSad
    bool happy, sad;
  };
  // The faces are not reset between cases, so each starts from what the one before left: "s"
  // begins with the happy face showing.
  for (const Case& c : std::vector<Case>{{"h", true, false},
                                         {"s", false, true},
                                         {"hs", false, true},
                                         {"sh", true, false},
                                         {"ss", false, true},
                                         {"hh", true, false}}) {
    for (char call : c.calls) call == 'h' ? dulo->setHappy() : dulo->setSad();
    EXPECT_EQ(at("/Canvas/Dulo/FaceHappy").activeSelf(), c.happy) << c.calls;
    EXPECT_EQ(at("/Canvas/Dulo/FaceSad").activeSelf(), c.sad) << c.calls;
  }
}

TEST_F(AvatarTest, ShowMeHidesAndShowsTheAvatarWithItsShadow) {
  bixo->showMe(false);
  EXPECT_FALSE(at("/Canvas/Bixo").activeSelf());
  EXPECT_FALSE(at("/Canvas/BixoShadow").activeSelf());
  EXPECT_TRUE(at("/Canvas/Dulo").activeSelf());
  // The call goes through the component pointer kept since SetUp, and it has to work while the
  // avatar's own object is inactive.
  bixo->showMe(true);
  EXPECT_TRUE(at("/Canvas/Bixo").activeSelf());
  EXPECT_TRUE(at("/Canvas/BixoShadow").activeSelf());
}

TEST_F(AvatarTest, LooksGoToBothEyes) {
  // Bixo's pupils rest at (2, -3) and (-2, -3) in their eyes.
  bixo->lookAt({2, 100, 0});
  EXPECT_EQ(pos("/Canvas/Bixo/EyeLeft/Pupil"), Vec3(2, 4.5f, 0));
  const Vec3 right = pos("/Canvas/Bixo/EyeRight/Pupil");
  // Each eye aims from its own pupil's rest. From (-2, -3) the point lies along (4, 103), so the
  // 7.5 step ends near (-1.71, 4.49), while the left pupil goes straight up.
  EXPECT_NEAR(right.x, -2 + 7.5f * 4 / std::hypot(4.0f, 103.0f), 1e-5);
  EXPECT_NEAR(right.y, -3 + 7.5f * 103 / std::hypot(4.0f, 103.0f), 1e-5);
  bixo->lookStraight();
  EXPECT_EQ(pos("/Canvas/Bixo/EyeLeft/Pupil"), Vec3(0, 0, 0));
  EXPECT_EQ(pos("/Canvas/Bixo/EyeRight/Pupil"), Vec3(0, 0, 0));
}

// Replays the avatar's draws for a seed: one number a tick, three more on a tick whose first is
// below 0.01. Returns the ticks (counted from 1) that ask for a blink, with their three numbers.
struct BlinkRequest {
  int tick;
  float c, w, o;
};
std::vector<BlinkRequest> blinkRequests(int seed, int ticks) {
  KelRandom::SetSeed(seed);
  std::vector<BlinkRequest> out;
  for (int t = 1; t <= ticks; ++t) {
    // A tick without a blink still uses up one number. The replay matches the avatar only while
    // nothing else draws, so the callers switch Dulo off.
    if (KelRandom::GetFloat() >= 0.01f) continue;
    const float c = KelRandom::GetFloat();
    const float w = KelRandom::GetFloat();
    const float o = KelRandom::GetFloat();
    out.push_back({t, c, w, o});
  }
  // Seeds again so that the caller's ticks draw the same sequence that was just replayed.
  KelRandom::SetSeed(seed);
  return out;
}

TEST_F(AvatarTest, AtRestBothEyesBlinkTogetherWithTheDrawnCloseWaitAndOpen) {
  at("/Canvas/Dulo").setActive(false);  // Bixo is the only one drawing
  const int kTicks = 1500;
  const std::vector<BlinkRequest> requests = blinkRequests(4242, kTicks);
  ASSERT_GE(requests.size(), 5u);
  std::set<int> request_ticks;
  for (const BlinkRequest& r : requests) request_ticks.insert(r.tick);

  Eye* left = at("/Canvas/Bixo/EyeLeft").getComponent<Eye>();
  Eye* right = at("/Canvas/Bixo/EyeRight").getComponent<Eye>();
  engine::Object& lid = at("/Canvas/Bixo/EyeLeft/LidTop");
  std::vector<int> starts;
  for (int t = 1; t <= kTicks; ++t) {
    // Read before the tick, because a request can start a blink only if the eye was idle when it
    // came.
    const bool was_idle = left->blinkState() == Eye::BLINK_STATE_NONE;
    ticks(1);
    ASSERT_EQ(left->blinkState(), right->blinkState()) << "tick " << t;
    // Equal lid scales on each tick show that both eyes got the same rates, which equal states
    // alone would not.
    ASSERT_EQ(lid.transform().localScale(), at("/Canvas/Bixo/EyeRight/LidTop").transform().localScale());
    if (was_idle && left->blinkState() != Eye::BLINK_STATE_NONE) starts.push_back(t);
    if (was_idle) {
      // The left side is true when no blink started on this tick, the right side when none was
      // requested. Ticks within a blink are left out, since the eye drops requests then.
      EXPECT_EQ(starts.empty() || starts.back() != t, request_ticks.count(t) == 0) << "tick " << t;
    }
    ASSERT_EQ(pos("/Canvas/Bixo"), Vec3(-500, -200, 0)) << "at rest nothing moves";
    ASSERT_EQ(rot("/Canvas/Bixo"), 0.0f);
  }
  // Dropped requests make starts fewer than requests. The first request cannot be dropped, as the
  // eyes are idle until it comes.
  ASSERT_GE(starts.size(), 3u);
  ASSERT_EQ(starts.front(), requests.front().tick);
}

TEST_F(AvatarTest, TheFirstBlinkUsesCloseWaitAndOpenInTheOrderTheyWereDrawn) {
  at("/Canvas/Dulo").setActive(false);
  const std::vector<BlinkRequest> requests = blinkRequests(77, 2000);
  ASSERT_FALSE(requests.empty());
  const BlinkRequest first = requests.front();
  const float dt = engine::fixedDeltaTime();
  Eye* eye = at("/Canvas/Bixo/EyeRight").getComponent<Eye>();
  engine::Object& lid = at("/Canvas/Bixo/EyeRight/LidTop");

  while (eye->blinkState() == Eye::BLINK_STATE_NONE) ticks(1);
  while (lid.transform().localScale().y == 0.0f) ticks(1);
  // The first step is the rate times the tick length: between 4.3 x 0.02 = 0.086 and 4.8 x 0.02 =
  // 0.096, depending on the draw.
  EXPECT_FLOAT_EQ(lid.transform().localScale().y, (4.3f + 0.5f * first.c) * dt) << "first closing step";

  while (eye->blinkState() != Eye::BLINK_STATE_WAIT) ticks(1);
  int waited = 0;
  while (eye->blinkState() == Eye::BLINK_STATE_WAIT) {
    ticks(1);
    ++waited;
  }
  // The drawn wait is 0.05 to 0.2 s, or 2.5 to 10 ticks. It can end only on a whole tick, hence
  // the tolerance of one.
  EXPECT_NEAR(waited, (0.05f + 0.15f * first.w) / dt, 1.0) << "ticks spent closed";
  while (lid.transform().localScale().y == 1.0f) ticks(1);
  EXPECT_FLOAT_EQ(lid.transform().localScale().y, 1.0f - (4.3f + 0.5f * first.o) * dt)
      << "first opening step";
}

// The whole characters scene, headless: the menu rock, a song's sway with a few jumps, and rest.
TEST_F(AvatarTest, TheCharactersSceneRunsForHundredsOfTicks) {
  KelRandom::SetSeed(9);
  Eye* eye = at("/Canvas/Dulo/EyeLeft").getComponent<Eye>();
  int closed_ticks = 0;
  // A failed ASSERT in here returns from the lambda alone: it ends this run, and the test carries
  // on with the next motion.
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ticks(1);
      for (const char* s : {"/Canvas/BixoShadow", "/Canvas/DuloShadow"}) {
        ASSERT_EQ(at(s).rect()->anchored_position.y, -400.0f) << s;
      }
      const float dx_bixo = pos("/Canvas/Bixo").x + 500;
      const float dx_dulo = pos("/Canvas/Dulo").x - 500;
      // The mirror image holds because both avatars get each new motion between the same two
      // ticks, and ids 0 and 1 start to opposite sides.
      ASSERT_NEAR(dx_bixo, -dx_dulo, 1e-3) << "the two move in opposite phase";
      const float lid = at("/Canvas/Dulo/EyeLeft/LidTop").transform().localScale().y;
      ASSERT_GE(lid, 0.0f);
      ASSERT_LE(lid, 1.0f);
      closed_ticks += eye->blinkState() == Eye::BLINK_STATE_WAIT ? 1 : 0;
    }
  };
  for (Avatar* a : {bixo, dulo}) a->animRock(0.08f, 0.12f, 1.0f);
  run(150);
  for (Avatar* a : {bixo, dulo}) a->animRock(0.16f, 0.24f, 4.5f);
  run(100);
  for (int jump = 0; jump < 3; ++jump) {
    for (Avatar* a : {bixo, dulo}) a->animJump();
    // Forty ticks at 0.14 make 5.6, short of the 6.28 of a full cycle, so each jump is cut off by
    // the call that follows it.
    run(40);
  }
  for (Avatar* a : {bixo, dulo}) a->animNone();
  run(50);
  EXPECT_EQ(pos("/Canvas/Bixo"), Vec3(-500, -200, 0));
  EXPECT_EQ(pos("/Canvas/Dulo"), Vec3(500, -200, 0));
  EXPECT_EQ(at("/Canvas/Dulo").transform().rotation(), 0.0f);
  EXPECT_EQ(at("/Canvas/BixoShadow").rect()->anchored_position, (engine::Vec2{-500, -400}));
  EXPECT_GT(closed_ticks, 0) << "the eyes blinked";
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(lines().empty()) << lines().front();
}

}  // namespace
