// SPDX-License-Identifier: GPL-3.0-or-later
// Several fingers at once, and presses that drift: who owns the pointer and which control acts.
#include <gmock/gmock.h>

#include "engine/button.h"
#include "engine/draw_list.h"
#include "engine/graphic.h"
#include "engine/ui.h"
#include "engine_fixture.h"

namespace {

// A button of 400 x 400 design units at the centre and a press trigger at the top left.
constexpr const char* kControls = R"({"objects": [
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Button", "rect": {"anchored": [0, 0], "size": [400, 400]}, "components": [
      {"type": "Image", "color": [1, 1, 1, 1], "plain_color": true},
      {"type": "Button", "on_click": {"object": "/Counter", "component": "Probe", "command": "bump"}}]},
    {"name": "Trigger", "rect": {"anchored": [-1000, 500], "size": [200, 200]}, "components": [
      {"type": "Image"},
      {"type": "PressTrigger", "on_press": {"object": "/Counter", "component": "Probe", "command": "add", "arg": 10}}]}]},
  {"name": "Counter", "components": [{"type": "Probe", "tag": "counter"}]}]})";

class FingersTest : public ProbeTest {
 protected:
  void SetUp() override {
    ProbeTest::SetUp();
    load(kControls);
    counter = at("/Counter").getComponent<Probe>();
  }

  engine::Vec2 screen(float x, float y) { return engine->canvasToScreen({x, y}); }

  // The button's quad in this frame's picture.
  engine::DrawQuad buttonQuad() {
    engine::buildDrawList(*engine, list);
    for (const engine::DrawQuad& q : list.quads) {
      if (q.sprite == nullptr) return q;
    }
    ADD_FAILURE() << "the button is not drawn";
    return {};
  }

  Probe* counter = nullptr;
  engine::DrawList list;
};

TEST_F(FingersTest, TheFirstFingerKeepsThePointerAndItsPressWhateverASecondFingerDoes) {
  engine::Input& input = engine->input();
  input.setMultiTouch(true);
  input.pointerDown(screen(0, 0), 7);
  engine->frame();
  // A second finger lands on the press trigger, moves and lifts while the first stays down.
  input.pointerDown(screen(-1000, 500), 8);
  input.pointerMove(screen(-1100, 400), 8);
  engine->frame();
  EXPECT_EQ(counter->count, 10) << "the second finger presses what is under it";
  input.pointerUp(screen(-1100, 400), 8);
  engine->frame();
  EXPECT_TRUE(input.held());
  EXPECT_EQ(input.pointerFinger(), 7);
  EXPECT_EQ(input.position(), screen(0, 0)) << "the pointer does not jump to the second finger";
  EXPECT_FALSE(input.releasedThisFrame()) << "nor does its lift end the pointer";
  EXPECT_TRUE(input.fingerReleasedThisFrame(8));

  // The first finger's press survived: its lift clicks.
  input.pointerUp(screen(0, 0), 7);
  engine->frame();
  EXPECT_EQ(counter->count, 11);
  EXPECT_TRUE(input.releasedThisFrame());
  EXPECT_EQ(input.pointerFinger(), engine::Input::kNoFinger);

  // A finger still down when the pointer's finger lifts does not become the pointer; the next
  // finger to come down does.
  input.pointerDown(screen(0, 0), 1);
  input.pointerDown(screen(-1300, -700), 2);
  input.pointerUp(screen(0, 0), 1);
  engine->frame();
  EXPECT_FALSE(input.held());
  EXPECT_TRUE(input.fingerHeld(2));
  input.pointerDown(screen(-1000, 500), 3);
  engine->frame();
  EXPECT_EQ(input.pointerFinger(), 3);
}

TEST_F(FingersTest, WithMultiTouchOffOnlyThePointersFingerIsSeen) {
  engine::Input& input = engine->input();
  input.pointerDown(screen(0, 0), 1);
  input.pointerDown(screen(-1000, 500), 2);
  engine->frame();
  EXPECT_EQ(counter->count, 0) << "the second finger presses nothing";
  EXPECT_FALSE(input.fingerHeld(2));
  input.pointerUp(screen(-1000, 500), 2);
  input.pointerUp(screen(0, 0), 1);
  engine->frame();
  EXPECT_EQ(counter->count, 1);
}

TEST_F(FingersTest, AButtonShowsItIsPressedAndClicksWhenLiftedWithinHalfItsSizeAround) {
  const engine::DrawQuad rest = buttonQuad();
  struct Case {
    float x, y;  // where the finger drifts to and lifts, in design units
    bool clicks;
  };
  // The button spans -200..200; half its size more on each side reaches 400.
  const Case cases[] = {{0, 0, true},    {350, 0, true},  {-390, 390, true}, {0, -380, true},
                        {450, 0, false}, {0, 420, false}, {-410, 0, false},  {1000, 700, false}};
  int clicks = 0;
  for (const Case& c : cases) {
    engine->input().pointerDown(screen(0, 0));
    engine->frame();
    const engine::DrawQuad pressed = buttonQuad();
    EXPECT_LT(pressed.color.r, rest.color.r) << "darker at once";
    EXPECT_LT(pressed.corners[1].x - pressed.corners[0].x, rest.corners[1].x - rest.corners[0].x)
        << "and a little smaller";
    for (int step = 1; step <= 4; ++step) {
      engine->input().pointerMove(
          screen(c.x * static_cast<float>(step) / 4.0f, c.y * static_cast<float>(step) / 4.0f));
      engine->frame();
    }
    EXPECT_EQ(buttonQuad().color.r < rest.color.r, c.clicks)
        << c.x << ", " << c.y << ": pressed while within";
    engine->input().pointerUp(screen(c.x, c.y));
    engine->frame();
    clicks += c.clicks ? 1 : 0;
    EXPECT_EQ(counter->count, clicks) << c.x << ", " << c.y;
    EXPECT_EQ(buttonQuad().color.r, rest.color.r) << "back at rest after the lift";
  }

  // Out past the margin and back: pressed again, and the lift clicks.
  engine->input().pointerDown(screen(0, 0));
  engine->input().pointerMove(screen(600, 0));
  engine->frame();
  EXPECT_EQ(buttonQuad().color.r, rest.color.r);
  engine->input().pointerMove(screen(100, 0));
  engine->frame();
  EXPECT_LT(buttonQuad().color.r, rest.color.r);
  engine->input().pointerUp(screen(100, 0));
  engine->frame();
  EXPECT_EQ(counter->count, clicks + 1);

  // A button that cannot be used shows no press.
  at("/Canvas/Button").getComponent<engine::Button>()->interactable = false;
  engine->input().pointerDown(screen(0, 0));
  engine->frame();
  EXPECT_EQ(buttonQuad().color.r, rest.color.r);
}

TEST_F(FingersTest, TwoFingersOnOneButtonClickItOnce) {
  engine::Input& input = engine->input();
  input.setMultiTouch(true);
  input.pointerDown(screen(-100, 0), 1);
  input.pointerDown(screen(100, 0), 2);
  engine->frame();
  input.pointerUp(screen(100, 0), 2);
  engine->frame();
  EXPECT_EQ(counter->count, 0) << "the second finger did not press the button the first has";
  input.pointerUp(screen(-100, 0), 1);
  engine->frame();
  EXPECT_EQ(counter->count, 1);
}

}  // namespace
