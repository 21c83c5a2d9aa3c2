#include "engine/draw_list.h"

#include <gmock/gmock.h>

#include "engine/graphic.h"
#include "engine_fixture.h"
#include "platform/headless/software_renderer.h"

namespace {

TEST_F(ProbeTest, TheDrawListShowsWhatIsActiveInDrawOrder) {
  ASSERT_TRUE(engine->loadSceneNow("tiny"));
  engine::DrawList list;
  engine::buildDrawList(*engine, list);
  ASSERT_EQ(list.quads.size(), 2u);
  // The button: 200 design units at x = 300 show as 90 pixels centred at x = 640 + 135.
  const engine::DrawQuad& button = list.quads[1];
  EXPECT_FLOAT_EQ(button.corners[0].x, 730.0f);
  EXPECT_FLOAT_EQ(button.corners[2].x, 820.0f);
  EXPECT_FLOAT_EQ(button.corners[0].y, 405.0f) << "the picture's bottom edge is lower on the screen";
  EXPECT_FLOAT_EQ(button.corners[2].y, 315.0f);

  at("/Canvas/Picture").setActive(false);
  at("/Canvas/ButtonBeep").getComponent<engine::Image>()->color = {0.0f, 1.0f, 0.0f, 0.5f};
  engine::buildDrawList(*engine, list);
  ASSERT_EQ(list.quads.size(), 1u);

  platform::headless::SoftwareRenderer renderer(1280, 720);
  renderer.draw(list);
  auto pixel = [&](int x, int y) {
    const auto* p =
        &renderer.pixels()[(static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // The test picture is (200, 80, 40); tinted green at half alpha over black.
  EXPECT_THAT(pixel(775, 360), ::testing::ElementsAre(0, 40, 0));
  EXPECT_THAT(pixel(100, 100), ::testing::ElementsAre(0, 0, 0));
}

TEST_F(ProbeTest, AnImageWithoutASpriteDrawsNothingUnlessItAsksForAPlainColour) {
  load(R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Missing", "rect": {"size": [300, 300]}, "components": [{"type": "Image", "sprite": "images/none"}]},
    {"name": "Plain", "rect": {"size": [100, 100]},
     "components": [{"type": "Image", "plain_color": true, "color": "#FF0000"}]}]}]})");
  engine::DrawList list;
  engine::buildDrawList(*engine, list);
  ASSERT_EQ(list.quads.size(), 1u) << "the missing picture leaves its place empty";
  EXPECT_EQ(list.quads[0].sprite, nullptr);
  EXPECT_FLOAT_EQ(list.quads[0].color.g, 0.0f) << "the plain rectangle in its colour";
  EXPECT_FLOAT_EQ(list.quads[0].corners[2].x - list.quads[0].corners[0].x, 45.0f);
}

}  // namespace
