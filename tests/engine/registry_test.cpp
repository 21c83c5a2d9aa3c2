// SPDX-License-Identifier: GPL-3.0-or-later
// Component types as game code adds them: a type that draws and takes presses by itself works
// in a scene without any change to the engine, and a second type with a name already taken is
// refused, naming both.
#include "engine/registry.h"

#include <gmock/gmock.h>

#include "engine/draw_list.h"
#include "engine/graphic.h"
#include "engine/rect_transform.h"
#include "engine_fixture.h"

namespace {

// A control of its own: a square of its rectangle that counts presses and clicks.
class Stamp : public engine::Component {
 public:
  int presses = 0;
  int clicks = 0;
  void draw(engine::DrawContext& ctx) const override {
    if (rect() != nullptr) ctx.quad(nullptr, object(), rect()->rect(), {1.0f, 0.0f, 0.0f, 1.0f});
  }
  bool catchesPointer() const override { return true; }
  bool handlesPointer() const override { return true; }
  void pointerPressed() override { ++presses; }
  void pointerClicked() override { ++clicks; }
};

namespace other {
class Image : public engine::Component {};
}  // namespace other

}  // namespace

REGISTER_COMPONENT(Stamp);

namespace {

TEST_F(EngineTest, AComponentTypeOfTheGameDrawsAndTakesPressesByItself) {
  load(R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Stamp", "rect": {"anchored": [0, 0], "size": [200, 100]}, "components": [{"type": "Stamp"}]}]}]})");
  frames(1);
  engine::DrawList list;
  engine::buildDrawList(*engine, list);
  ASSERT_EQ(list.quads.size(), 1u);
  // 2800 x 1600 design units on 1280 x 720 pixels: 0.45 px a unit, centred.
  EXPECT_NEAR(list.quads[0].corners[0].x, 640.0f - 45.0f, 0.01f);
  EXPECT_NEAR(list.quads[0].corners[2].y, 360.0f - 22.5f, 0.01f);

  const engine::Vec2 centre = engine->canvasToScreen({0.0f, 0.0f});
  engine->input().pointerDown(centre);
  frames(1);
  engine->input().pointerUp(centre);
  frames(1);
  const Stamp* stamp = at("/Canvas/Stamp").getComponent<Stamp>();
  EXPECT_EQ(stamp->presses, 1);
  EXPECT_EQ(stamp->clicks, 1);
}

TEST_F(EngineTest, ASecondTypeWithATakenNameIsRefusedNamingBoth) {
  static const engine::ComponentType twin = engine::detail::makeComponentType<other::Image>("other::Image");
  EXPECT_FALSE(engine::registerComponentType(twin));
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_THAT(lines()[0], ::testing::HasSubstr("other::Image"));
  EXPECT_THAT(lines()[0], ::testing::HasSubstr("engine::Image"));
  EXPECT_EQ(engine::findComponentType("Image")->spelled, "engine::Image") << "the first keeps the name";
  EXPECT_TRUE(engine::registerComponentType(*engine::findComponentType("Image")))
      << "the same type again is fine";
}

}  // namespace
