// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>

#include "engine/audio_source.h"
#include "engine/line_renderer.h"
#include "engine/particle_system.h"
#include "engine/sky_background.h"
#include "engine_fixture.h"

namespace {

// The template is inactive, so it never plays itself, and a copy waits for setActive(true). At 60
// frames a second its 0.25 s delay is 15 frames. Sparks live for 2 s against the parent's 0.5 s,
// so the child outlasts the parent.
constexpr const char* kBurst = R"({"objects": [{"name": "Holder"}, {"name": "Template", "active": false,
  "components": [{"type": "ParticleSystem", "duration": 0.5, "burst_count": 20, "start_lifetime": 0.5,
                  "start_delay": 0.25, "destroy_when_finished": true}],
  "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "play_on_awake": false,
                                                   "burst_count": 5, "start_lifetime": 2}]}]}]})";

TEST_F(ProbeTest, AFinishedCopyDestroysItself) {
  load(kBurst);
  engine::Object& copy = engine->instantiate(at("/Template"), &at("/Holder"));
  copy.setActive(true);
  auto* system = copy.getComponent<engine::ParticleSystem>();
  frames(12);  // 0.2 s: still inside the start delay
  EXPECT_EQ(system->particleCount(), 0);
  // Frame 18 is 0.3 s: past the delay, and well before the 0.5 s lifetime ends, so the whole burst
  // is counted.
  frames(6);
  EXPECT_EQ(system->particleCount(), 20);
  // The child system plays too once asked; the copy lives until the child's particles are gone.
  system->play();
  copy.find("Sparks")->getComponent<engine::ParticleSystem>()->play();
  // One second on, the parent's particles have outlived their 0.5 s, while the sparks are halfway
  // through their 2 s.
  frames(60);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_EQ(at("/Holder").children().size(), 1u) << "the child's particles still fly";
  // That makes 3 s since the sparks began. The copy is gone after this, so neither copy nor system
  // may be used below.
  frames(120);
  EXPECT_TRUE(at("/Holder").children().empty());
}

TEST_F(ProbeTest, RewindStartsOverFromTimeZeroChildrenIncluded) {
  load(kBurst);
  engine::Object& copy = engine->instantiate(at("/Template"), &at("/Holder"));
  // Set before activation, because the child has to start on its own when the copy wakes.
  copy.find("Sparks")->getComponent<engine::ParticleSystem>()->play_on_awake = true;
  // Kept alive on purpose: parent and child are used to the end of the test, long after the first
  // burst would have finished.
  copy.getComponent<engine::ParticleSystem>()->destroy_when_finished = false;
  copy.setActive(true);
  frames(20);
  auto* parent = copy.getComponent<engine::ParticleSystem>();
  auto* child = copy.find("Sparks")->getComponent<engine::ParticleSystem>();
  EXPECT_GT(parent->particleCount(), 0);
  EXPECT_GT(child->particleCount(), 0);
  parent->rewind();
  EXPECT_EQ(parent->particleCount(), 0);
  EXPECT_EQ(child->particleCount(), 0);
  EXPECT_FLOAT_EQ(parent->systemTime(), 0.0f);
  // The 30 frames that follow are 0.5 s, twice the start delay, so a system still running would
  // have burst again by then.
  parent->stop();
  frames(30);
  EXPECT_EQ(parent->particleCount(), 0) << "stopped and rewound: nothing new";
  parent->play();
  // The delay counts afresh after the rewind: 20 frames are 0.33 s, enough for one full burst.
  frames(20);
  EXPECT_EQ(parent->particleCount(), 20);
  parent->clear();
  EXPECT_EQ(parent->particleCount(), 0);
}

TEST_F(ProbeTest, ACopyScaledUpThrowsBiggerFasterParticles) {
  load(R"({"objects": [{"name": "Small", "components": [{"type": "ParticleSystem", "burst_count": 50,
                         "max_particles": 50, "start_size": 1, "start_speed": 10}]},
                       {"name": "Big", "transform": {"scale": [3, 3, 3]}, "components": [{"type": "ParticleSystem",
                         "burst_count": 50, "max_particles": 50, "start_size": 1, "start_speed": 10}]}]})");
  frames(1);
  // Takes the largest size and speed, since single particles may differ. A system without
  // particles gives zeros, which would fail the lower bounds set for Big.
  auto largest = [](const engine::ParticleSystem& ps) {
    float size = 0.0f;
    float speed = 0.0f;
    for (const auto& p : ps.particles()) {
      size = std::max(size, p.size);
      speed = std::max(speed, engine::length(p.velocity));
    }
    return std::pair(size, speed);
  };
  const auto [small_size, small_speed] = largest(*at("/Small").getComponent<engine::ParticleSystem>());
  const auto [big_size, big_speed] = largest(*at("/Big").getComponent<engine::ParticleSystem>());
  // Bounds, not exact values: an unscaled Big would stay within Small's 1.25 and 15 and so miss
  // 2.25 and 30.
  EXPECT_LE(small_size, 1.25f);
  EXPECT_GT(big_size, 2.25f);
  EXPECT_LE(small_speed, 15.0f);
  EXPECT_GT(big_speed, 30.0f);
}

TEST_F(ProbeTest, AudioTimeFollowsTheDeviceClockAndEndsOnItsOwn) {
  load(R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/beep"}]},
                       {"name": "Loop", "components": [{"type": "AudioSource", "clip": "sounds/beep", "loop": true,
                                                        "play_on_awake": true}]}]})");
  auto* music = at("/Music").getComponent<engine::AudioSource>();
  auto* loop = at("/Loop").getComponent<engine::AudioSource>();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
  music->play();
  frames(30);
  EXPECT_NEAR(music->time(), 0.5f, 1e-4f);
  EXPECT_TRUE(music->isPlaying());
  // 61 frames in all are 1.017 s, just past the end of the one-second clip: the plain source stops
  // and reads 0, the looping one reads about 0.017.
  frames(31);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->time(), 0.0f);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_NEAR(loop->time(), 61.0f / 60.0f - 1.0f, 1e-3f) << "a loop wraps";
  music->play();
  frames(6);
  music->play();  // from the start again
  EXPECT_FLOAT_EQ(music->time(), 0.0f);
  music->stop();
  EXPECT_FALSE(music->isPlaying());
}

TEST(GradientTest, BlendsColourAndAlphaKeys) {
  engine::Gradient g;
  // Both key lists are given out of order: red at 1 before blue at 0, and alpha 0 at 1 before
  // alpha 1 at 0.
  g.setKeys({{{1.0f, 0.0f, 0.0f, 1.0f}, 1.0f}, {{0.0f, 0.0f, 1.0f, 1.0f}, 0.0f}},
            {{1.0f, 0.0f}, {0.0f, 1.0f}});
  EXPECT_EQ(g.color_keys.front().time, 0.0f) << "keys are kept in time order";
  // A quarter of the way from blue to red gives r 0.25 and b 0.75; alpha falls from 1 to 0.75 by
  // its own keys.
  const engine::Color mid = g.evaluate(0.25f);
  EXPECT_FLOAT_EQ(mid.r, 0.25f);
  EXPECT_FLOAT_EQ(mid.b, 0.75f);
  EXPECT_FLOAT_EQ(mid.a, 0.75f);
  // Times outside 0 to 1 take the nearest end key, and a gradient without keys gives the default
  // colour.
  EXPECT_EQ(g.evaluate(-1.0f), (engine::Color{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ(g.evaluate(2.0f), (engine::Color{1.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(engine::Gradient().evaluate(0.5f), engine::Color());
}

TEST(LineRendererTest, VertexCountAndPositions) {
  engine::LineRenderer line;
  line.setPositionCount(3);
  line.setPosition(1, {1.0f, 2.0f, 3.0f});
  line.setPosition(7, {9.0f, 9.0f, 9.0f});  // outside: ignored
  EXPECT_EQ(line.positionCount(), 3);
  EXPECT_EQ(line.getPosition(1), engine::Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(line.getPosition(7), engine::Vec3());
  // A negative count is held to zero.
  line.setPositionCount(-2);
  EXPECT_EQ(line.positionCount(), 0);
}

}  // namespace
