// SPDX-License-Identifier: GPL-3.0-or-later
// Connect-the-dots as small hands play it: a second finger during a trace, a swipe faster than
// the ticks, taps that miss the character, and the hint for a child who waits.
#include <gmock/gmock.h>

#include "behaviours/kel_idle_pulse.h"
#include "traceo_fixture.h"

namespace {

constexpr const char* FISH = "Shape3Fish";
constexpr const char* BUDDY = "/CanvasBack/Buddy";

class TraceoTouchTest : public TraceoTest {
 protected:
  engine::Vec2 screenOfObject(const std::string& path) {
    return engine::Ui::screenPosition(*engine, at(path));
  }
  engine::Vec3 worldOf(engine::Vec2 screen) { return engine::Camera::main()->screenToWorldPoint(screen); }
  void tapScreen(engine::Vec2 p) {
    engine->input().pointerDown(p);
    frames(1);
    engine->input().pointerUp(p);
    frames(1);
  }
  int giggles() { return heard.count(BUDDY, "play"); }
};

TEST_F(TraceoTouchTest, ASecondFingerNeitherMovesNorEndsTheLine) {
  startAt(FISH);
  engine::Input& input = engine->input();
  const engine::Vec3 s = world(START);
  const engine::Vec3 e = world(END);
  const engine::Vec3 half = s + (e - s) * 0.5f;
  input.pointerDown(screenOf(s), 1);
  frames(2);
  input.pointerMove(screenOf(half), 1);
  frames(2);
  // A thumb lands on the grass, slides about and lifts while the first finger stays.
  const engine::Vec2 thumb = screenOf({2.0f, -3.0f, 0.0f});
  input.pointerDown(thumb, 2);
  frames(2);
  for (int i = 1; i <= 5; ++i) {
    input.pointerMove(thumb + engine::Vec2{40.0f * static_cast<float>(i), -10.0f}, 2);
    frames(1);
    ASSERT_TRUE(liveLine().enabled);
    EXPECT_NEAR(liveLine().getPosition(1).x, half.x, 1e-3f) << "the line stays with the first finger";
    EXPECT_NEAR(liveLine().getPosition(1).y, half.y, 1e-3f);
  }
  input.pointerUp(thumb + engine::Vec2{200.0f, -10.0f}, 2);
  frames(3);
  EXPECT_TRUE(liveLine().enabled) << "the thumb's lift does not end the trace";
  input.pointerMove(screenOf(e), 1);
  frames(3);
  EXPECT_EQ(fixedLines().size(), 1u) << "the first finger finishes its segment";
  input.pointerUp(screenOf(e), 1);
  frames(2);

  // A thumb already resting when the child presses the start marker: the line follows the
  // finger that pressed, not the thumb that came first.
  input.pointerDown(thumb, 3);
  frames(2);
  const engine::Vec3 s2 = world(START);
  const engine::Vec3 e2 = world(END);
  input.pointerDown(screenOf(s2), 4);
  frames(2);
  ASSERT_TRUE(liveLine().enabled);
  input.pointerMove(screenOf(e2), 4);
  frames(3);
  EXPECT_EQ(fixedLines().size(), 2u);
  // And a lift of the resting thumb mid-trace abandons nothing either.
  input.pointerUp(screenOf(e2), 4);
  frames(2);
  input.pointerDown(screenOf(world(START)), 5);
  frames(2);
  input.pointerUp(thumb, 3);
  frames(3);
  EXPECT_TRUE(liveLine().enabled);
}

TEST_F(TraceoTouchTest, ASwipeOf60PixelsAFrameThroughTheMarkerCompletesTheSegment) {
  // Twelve tries, each pressing a little further back on the start marker so the finger's frames
  // fall at other places along the way. Ticks come 50 times a second and frames 60, so a tick
  // sometimes sees the finger only every second frame, 120 px apart: more than the reach box.
  int missed_by_points = 0;
  for (int attempt = 0; attempt < 12; ++attempt) {
    startAt(FISH);
    frames(40);  // a new scene takes no press from a finger that just left the old one
    const engine::Vec3 end = world(END);
    const engine::Vec2 e = screenOf(end);
    const engine::Vec2 way = e - screenOf(world(START));
    const engine::Vec2 step = way * (60.0f / std::sqrt(way.x * way.x + way.y * way.y));
    engine::Vec2 p = screenOf(world(START)) - step * (static_cast<float>(attempt) / 12.0f);
    engine->input().pointerDown(p);
    frames(1);
    bool seen_inside = false;  // whether a tick saw the finger itself inside the box
    for (int i = 0; i < 8; ++i) {
      p = p + step;
      engine->input().pointerMove(p);
      const auto ticks = engine->time().fixed_count;
      frames(1);
      const engine::Vec3 w = worldOf(p);
      const bool inside = std::fabs(w.x - end.x) < 0.75f && std::fabs(w.y - end.y) < 0.75f;
      seen_inside = seen_inside || (inside && engine->time().fixed_count != ticks);
    }
    engine->input().pointerUp(p);
    frames(2);
    missed_by_points += seen_inside ? 0 : 1;
    EXPECT_EQ(fixedLines().size(), 1u) << "attempt " << attempt << ": the swipe went through the marker";
  }
  EXPECT_GT(missed_by_points, 0) << "some swipes must pass the box between two ticks to show the fault";
}

TEST_F(TraceoTouchTest, OnlyATapOnTheCharactersOwnPictureMakesItGiggle) {
  startAt(FISH);
  frames(60);
  // The sky above, the grass beside and below, a cloud, and the corners of the screen.
  const engine::Vec2 misses[] = {{900, 80}, {100, 650}, {1200, 650}, {640, 700}, {30, 400}, {700, 200}};
  for (const engine::Vec2 p : misses) {
    for (int i = 0; i < 20; ++i) {
      tapScreen(p);  // over some twenty frames, so the eyes blink in between
      frames(7);
    }
    EXPECT_EQ(giggles(), 0) << p.x << ", " << p.y;
  }
  tapScreen(screenOfObject(BUDDY));
  EXPECT_EQ(giggles(), 1) << "a tap on the character itself still makes it giggle";
}

TEST_F(TraceoTouchTest, TheStartMarkerPulsesForAChildWhoWaitsUntilTheNextTouch) {
  startAt(FISH);
  engine::Object& marker = at(START);
  const engine::Vec3 rest = marker.transform().localScale();
  float largest = rest.x;
  while (engine->time().time < 7.9) {
    frames(1);
    largest = std::max(largest, marker.transform().localScale().x);
  }
  EXPECT_FLOAT_EQ(largest, rest.x) << "no pulse in the first eight seconds";
  while (engine->time().time < 10.0) {
    frames(1);
    largest = std::max(largest, marker.transform().localScale().x);
  }
  EXPECT_GT(largest, rest.x * 1.1f) << "then it pulses";
  EXPECT_LT(largest, rest.x * 1.2f) << "gently";
  EXPECT_TRUE(marker.getComponent<KelIdlePulse>()->pulsing());

  // A touch anywhere stops it at once, and a trace begins as before.
  engine->input().pointerDown(screenOf(world(START)));
  frames(1);
  EXPECT_FLOAT_EQ(marker.transform().localScale().x, rest.x);
  EXPECT_TRUE(liveLine().enabled);
  engine->input().pointerUp(screenOf(world(START)));
  frames(60 * 7);
  EXPECT_FLOAT_EQ(marker.transform().localScale().x, rest.x) << "the wait starts again from the touch";
}

}  // namespace
