// SPDX-License-Identifier: GPL-3.0-or-later
// A control that acts only when held, and the ring that shows how long is left.
#include "engine/hold_button.h"

#include <gmock/gmock.h>

#include <cmath>

#include "engine/draw_list.h"
#include "engine/ring_fill.h"
#include "engine_fixture.h"

namespace {

// A hold button of 200 x 200 design units at the canvas centre, with its ring on a child.
constexpr const char* kHold = R"({"objects": [
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Leave", "rect": {"anchored": [0, 0], "size": [200, 200]}, "components": [
      {"type": "Image"},
      {"type": "HoldButton", "hold_seconds": 1.5, "ring": "Ring",
       "on_hold": {"object": "/Counter", "component": "Probe", "command": "bump"}}],
     "children": [{"name": "Ring", "rect": {"size": [200, 200]}, "components": [
       {"type": "RingFill", "sprite": "images/square", "segments": 24}]}]}]},
  {"name": "Counter", "components": [{"type": "Probe", "tag": "counter"}]}]})";

class HoldButtonTest : public ProbeTest {
 protected:
  void SetUp() override {
    ProbeTest::SetUp();
    load(kHold);
    counter = at("/Counter").getComponent<Probe>();
    ring = at("/Canvas/Leave/Ring").getComponent<engine::RingFill>();
    centre = engine->canvasToScreen({0.0f, 0.0f});
  }

  // Holds the finger on the button for `seconds` (whole frames), then lifts it.
  void hold(double seconds, bool lift = true) {
    engine->input().pointerDown(centre);
    for (double t = 0.0; t < seconds - 1e-9; t += 1.0 / 60.0) engine->frame();
    if (!lift) return;
    engine->input().pointerUp(centre);
    engine->frame();
  }

  int ringQuads() {
    engine::buildDrawList(*engine, list);
    int n = 0;
    for (const engine::DrawQuad& q : list.quads)
      n += q.sprite != nullptr && q.sprite->path == "images/square";
    return n;
  }

  Probe* counter = nullptr;
  engine::RingFill* ring = nullptr;
  engine::Vec2 centre;
  engine::DrawList list;
};

TEST_F(HoldButtonTest, ATapOrAShortHoldDoesNothingAndEmptiesTheRing) {
  hold(1.0 / 60.0);
  hold(1.0, false);
  EXPECT_NEAR(ring->fill, 1.0f / 1.5f, 0.02f);
  EXPECT_EQ(ringQuads(), 16) << "two thirds of 24 pieces";
  engine->input().pointerUp(centre);
  engine->frame();
  EXPECT_EQ(ring->fill, 0.0f);
  EXPECT_EQ(ringQuads(), 0);
  EXPECT_EQ(counter->count, 0);
}

TEST_F(HoldButtonTest, AFullHoldActsOnceAndAFingerSlidOffLetsGo) {
  hold(1.5, false);
  EXPECT_EQ(counter->count, 1);
  EXPECT_EQ(ring->fill, 0.0f) << "the ring empties once it has acted";
  for (int i = 0; i < 120; ++i) engine->frame();  // held on: nothing more until a new press
  EXPECT_EQ(counter->count, 1);
  engine->input().pointerUp(centre);
  engine->frame();

  hold(1.0, false);
  engine->input().pointerMove(engine->canvasToScreen({420.0f, 0.0f}));  // past its margin
  engine->frame();
  EXPECT_EQ(ring->fill, 0.0f);
  engine->input().pointerMove(centre);  // and back on: the hold does not resume
  for (int i = 0; i < 60; ++i) engine->frame();
  EXPECT_EQ(counter->count, 1);
}

TEST_F(HoldButtonTest, TheHoldGoesOnWhileAnotherFingerTapsAndTheHolderDriftsWithinTheButtonsSize) {
  engine::Input& input = engine->input();
  input.setMultiTouch(true);
  input.pointerDown(centre, 1);
  const engine::Vec2 elsewhere = engine->canvasToScreen({-1000.0f, 500.0f});
  for (int frame = 0; frame < 90; ++frame) {
    // A child taps elsewhere every few frames; the parent's finger wanders up to 280 units off
    // the centre of a 200-unit button (its own size past its edge is 300).
    if (frame % 6 == 0) input.pointerDown(elsewhere, 2);
    if (frame % 6 == 1) input.pointerUp(elsewhere, 2);
    input.pointerMove(engine->canvasToScreen({280.0f * static_cast<float>(frame % 30) / 29.0f, 0.0f}), 1);
    engine->frame();
    if (frame == 60) {
      EXPECT_NEAR(ring->fill, 61.0f / 90.0f, 0.02f);
    }
  }
  EXPECT_EQ(counter->count, 1) << "the hold acted after its 1.5 seconds";
  EXPECT_TRUE(input.fingerHeld(1));
}

TEST_F(HoldButtonTest, TheRingFillsClockwiseFromTwelveOClock) {
  ring->fill = 0.25f;
  ASSERT_EQ(ringQuads(), 6);
  const float s = engine->canvasScale();
  // The first piece as laid out; the sixth turned by 75 degrees clockwise about the centre: its
  // picture's top-left corner moves from up-left of the centre to the right of it.
  const engine::DrawQuad& first = list.quads[list.quads.size() - 6];
  EXPECT_NEAR(first.corners[3].x, centre.x - 100.0f * s, 0.01f);
  EXPECT_NEAR(first.corners[3].y, centre.y - 100.0f * s, 0.01f);
  // (-r, r) from the centre, turned clockwise by a on the y-up canvas: r (sin a - cos a, sin a + cos a).
  const engine::DrawQuad& last = list.quads.back();
  const float a = 75.0f * 3.14159265f / 180.0f;
  const float r = 100.0f * s;
  EXPECT_NEAR(last.corners[3].x, centre.x + r * (std::sin(a) - std::cos(a)), 0.01f);
  EXPECT_NEAR(last.corners[3].y, centre.y - r * (std::sin(a) + std::cos(a)), 0.01f);
}

}  // namespace
