// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviours/kel_change_image.h"
#include "behaviours/kel_look_at.h"
#include "behaviours/swirl.h"
#include "engine/button.h"
#include "engine/graphic.h"
#include "engine/sprite_renderer.h"
#include "support/tick_test.h"

namespace {

using engine::Vec3;

// A looker at (1, 2, 0) under a parent turned by 30 degrees, so its world and local rotations
// differ, and a target that the tests place.
constexpr const char* kLookScene = R"({"objects": [
  {"name": "Pivot", "transform": {"position": [1, 2, 0], "rotation": 30}, "children": [
    {"name": "Looker", "components": [{"type": "KelLookAt", "other_object": "/Target"}]}]},
  {"name": "Target", "transform": {"position": [5, 2, 0]}},
  {"name": "Lost", "components": [{"type": "KelLookAt"}]}]})";

// Exercises three behaviours through loaded scenes: one turns an object towards another on each
// tick, one recolours a sprite renderer by number, and one swaps the picture of an image. The
// turning tests move or destroy the target, advance ticks, then read the world rotation and the
// captured log. The colour and picture tests call the methods directly or through button clicks
// bound in the scene, with no ticks in between.
class KelLookAtTest : public TickTest {
 protected:
  void SetUp() override {
    TickTest::SetUp();
    load(kLookScene);
    // Its looker has no target and would log a line on every tick. Switching it off before the
    // first frame keeps the log empty for tests that expect no lines.
    at("/Lost").setActive(false);
    frames(1);
  }
  float worldRotation() { return at("/Pivot/Looker").transform().rotation(); }
};

// The world angle is atan2(dy, dx) plus 90 degrees. For a target at (1, 7) seen from (1, 2), dx is
// 0 and dy is 5, so 90 + 90 = 180. The z distance has no influence.
TEST_F(KelLookAtTest, TurnsSoThatItsMinusYAxisPointsAtTheOtherObject) {
  struct Case {
    Vec3 target;
    float degrees;  // world rotation, modulo 360
  };
  const std::vector<Case> cases = {
      {{9, 2, 0}, 90},     // to the right
      {{1, 7, 0}, 180},    // above
      {{-3, 2, 0}, 270},   // to the left: atan2 gives 180, plus 90 (the same as -90)
      {{1, -1, 0}, 0},     // below
      {{1, 2, 0}, 90},     // the same point: no direction, atan2(0, 0) = 0
      {{1, 2, -40}, 90},   // the same x and y, whatever the z
      {{2, 3, 100}, 135},  // up and right, with a large z that shrinks x and y alike
  };
  for (const Case& c : cases) {
    at("/Target").transform().setPosition(c.target);
    ticks(1);
    // Adding 720 before fmod keeps the result from going negative for rotations down to -720,
    // since fmod takes the sign of its first argument.
    const float r = std::fmod(worldRotation() + 720.0f, 360.0f);
    // Wraps the difference into -180 to 180, so angles on either side of the 0/360 seam count as
    // close: 359.9999 against 0 gives -0.0001 instead of nearly 360.
    EXPECT_NEAR(std::fmod(r - c.degrees + 540.0f, 360.0f) - 180.0f, 0.0f, 1e-3)
        << c.target.x << ", " << c.target.y << ", " << c.target.z << ": " << worldRotation();
  }
  EXPECT_TRUE(lines().empty());
}

// Repeated ticks with a still target must give the same angle. The parent's 30 degrees are taken
// off the world angle, leaving 180 - 30 = 150 as the local one.
TEST_F(KelLookAtTest, TheRotationIsSetNotAddedUp) {
  at("/Target").transform().setPosition({1, 7, 0});
  ticks(5);
  EXPECT_NEAR(worldRotation(), 180.0f, 1e-3);
  EXPECT_NEAR(at("/Pivot/Looker").transform().localRotation(), 150.0f, 1e-3);
}

TEST_F(KelLookAtTest, AMissingOtherObjectIsReportedOnEveryTick) {
  at("/Lost").setActive(true);  // never set
  ticks(3);
  EXPECT_EQ(lines(), std::vector<std::string>(3, "missing other_object"));
  // A looker without a target leaves its rotation untouched as well as logging.
  EXPECT_EQ(at("/Lost").transform().rotation(), 0.0f);
}

// The target is used for one tick first, so the looker holds a turn of 90 degrees that must
// survive the loss.
TEST_F(KelLookAtTest, ADestroyedOtherObjectIsReportedOnEveryTickAndNeverRead) {
  at("/Target").transform().setPosition({9, 2, 0});
  ticks(1);
  at("/Target").destroy();  // gone at the end of this frame
  frames(1);
  // Drops whatever was logged up to the end of the destroying frame, so the count covers exactly
  // the four ticks that follow.
  log_capture.clear();
  ticks(4);
  EXPECT_EQ(lines(), std::vector<std::string>(4, "missing other_object"));
  EXPECT_NEAR(worldRotation(), 90.0f, 1e-3) << "the last turn stays";
}

using SwirlTest = TickTest;

TEST_F(SwirlTest, FourNumbersHaveTheirOwnColourAndEveryOtherGivesTheOrangeRed) {
  load(R"({"objects": [{"name": "Swirl", "components": [{"type": "SpriteRenderer"}, {"type": "Swirl"}]}]})");
  engine::SpriteRenderer* r = at("/Swirl").getComponent<engine::SpriteRenderer>();
  Swirl* swirl = at("/Swirl").getComponent<Swirl>();
  const engine::Color orange_red{1.0f, 0.271f, 0.0f, 1.0f};
  struct Case {
    int idx;
    engine::Color color;
  };
  const std::vector<Case> cases = {
      {Swirl::COLOR_IDX_GREEN, {0.0f, 0.702f, 0.0f, 1.0f}},
      {Swirl::COLOR_IDX_ORANGE, {1.0f, 0.549f, 0.0f, 1.0f}},
      {Swirl::COLOR_IDX_PURPLE, {0.576f, 0.439f, 0.859f, 1.0f}},
      {Swirl::COLOR_IDX_YELLOW, {1.0f, 0.843f, 0.0f, 1.0f}},
      {Swirl::COLOR_IDX_SKY_BLUE, orange_red},
      {Swirl::COLOR_IDX_MIDNIGHT_BLUE, orange_red},
      {Swirl::COLOR_IDX_DARK_GREEN, orange_red},
      {Swirl::COLOR_IDX_DARK_ORANGE, orange_red},
      {Swirl::COLOR_IDX_DARK_PURPLE, orange_red},
      {Swirl::COLOR_IDX_RED, orange_red},
      {42, orange_red},
      {-1, orange_red},
      {10, orange_red},
  };
  for (const Case& c : cases) {
    // A colour that no case expects, alpha included, is put back each time. Otherwise a call that
    // did nothing would pass whenever two neighbouring cases share the orange-red.
    r->color = {0.5f, 0.5f, 0.5f, 0.5f};
    swirl->setColor(c.idx);
    EXPECT_EQ(r->color, c.color) << c.idx;
  }
  EXPECT_TRUE(lines().empty()) << "no number is reported";
}

// The scene's arguments differ in type: the number 4 reaches setColor as the purple index, while
// the path string reaches changeImage as a sprite.
TEST_F(SwirlTest, ScenesBindSetColorAndChangeImageWithTheirArguments) {
  load(R"({"objects": [
    {"name": "Swirl", "components": [{"type": "SpriteRenderer"}, {"type": "Swirl"}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Picture", "rect": {}, "components": [{"type": "Image"}, {"type": "KelChangeImage"}]},
      {"name": "Purple", "rect": {}, "components": [{"type": "Image"}, {"type": "Button",
        "on_click": {"object": "/Swirl", "component": "Swirl", "command": "setColor", "arg": 4}}]},
      {"name": "Swap", "rect": {}, "components": [{"type": "Image"}, {"type": "Button",
        "on_click": {"object": "/Canvas/Picture", "component": "KelChangeImage", "command": "changeImage",
                     "arg": "images/square"}}]}]}]})");
  engine::Image* picture = at("/Canvas/Picture").getComponent<engine::Image>();
  // Establishes that the picture starts empty, so the sprite found later can only come from the
  // click.
  ASSERT_EQ(picture->sprite, nullptr);

  at("/Canvas/Purple").getComponent<engine::Button>()->on_click();
  EXPECT_EQ(at("/Swirl").getComponent<engine::SpriteRenderer>()->color,
            (engine::Color{0.576f, 0.439f, 0.859f, 1.0f}));

  at("/Canvas/Swap").getComponent<engine::Button>()->on_click();
  ASSERT_NE(picture->sprite, nullptr);
  EXPECT_EQ(picture->sprite->path, "images/square");
  const engine::SpritePtr shown = picture->sprite;
  at("/Canvas/Swap").getComponent<engine::Button>()->on_click();  // the same picture again
  // Compares the sprite pointers, not just the paths: asking for the same path again yields the
  // same sprite.
  EXPECT_EQ(picture->sprite, shown);

  // A null sprite is accepted and clears the picture.
  at("/Canvas/Picture").getComponent<KelChangeImage>()->changeImage(nullptr);
  EXPECT_EQ(picture->sprite, nullptr);
}

}  // namespace
