// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/draw_list.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/graphic.h"
#include "engine/line_renderer.h"
#include "engine/mask.h"
#include "engine_fixture.h"
#include "platform/headless/software_renderer.h"

namespace {

// Checks the same scene twice, first as quad corners and then as drawn pixels, with one picture
// switched off in between.
TEST_F(ProbeTest, TheDrawListShowsWhatIsActiveInDrawOrder) {
  ASSERT_TRUE(engine->loadSceneNow("tiny"));
  engine::DrawList list;
  engine::buildDrawList(*engine, list);
  ASSERT_EQ(list.quads.size(), 2u);
  // The button: 200 design units at x = 300 show as 90 pixels centred at x = 640 + 135.
  const engine::DrawQuad& button = list.quads[1];
  // Corner 0 is the bottom left and corner 2 the top right. Half of 90 pixels on each side of 775
  // gives 730 and 820, and around the middle row 360 gives 405 and 315.
  EXPECT_FLOAT_EQ(button.corners[0].x, 730.0f);
  EXPECT_FLOAT_EQ(button.corners[2].x, 820.0f);
  EXPECT_FLOAT_EQ(button.corners[0].y, 405.0f) << "the picture's bottom edge is lower on the screen";
  EXPECT_FLOAT_EQ(button.corners[2].y, 315.0f);

  at("/Canvas/Picture").setActive(false);
  engine::Image* beep = at("/Canvas/ButtonBeep").getComponent<engine::Image>();
  ASSERT_NE(beep, nullptr);
  beep->color = {0.0f, 1.0f, 0.0f, 0.5f};
  // The same list is filled again: the build must drop the earlier quads, or the count below would
  // be more than one.
  engine::buildDrawList(*engine, list);
  ASSERT_EQ(list.quads.size(), 1u);

  platform::headless::SoftwareRenderer renderer(1280, 720);
  renderer.draw(list);
  // Four bytes a pixel, row after row from the top; the 1280 here must equal the renderer's width.
  auto pixel = [&](int x, int y) {
    const auto* p =
        &renderer.pixels()[(static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // The test picture is (200, 80, 40); tinted green at half alpha over black.
  EXPECT_THAT(pixel(775, 360), ::testing::ElementsAre(0, 40, 0));
  // A point outside the button, which shows that the tint stays within its quad.
  EXPECT_THAT(pixel(100, 100), ::testing::ElementsAre(0, 0, 0));
}

// A translucent quad is blended once at every pixel: none along the diagonal its two triangles
// share (twice there was a light seam), and none left out, straight or turned.
TEST(SoftwareRendererTest, ATranslucentQuadIsBlendedOnceAtEveryPixelItCovers) {
  struct QuadCase {
    const char* name;
    engine::Vec2 corners[4];
  };
  const QuadCase cases[] = {
      {"straight, the diagonal through pixel centres", {{4, 4}, {36, 4}, {36, 36}, {4, 36}}},
      {"turned", {{20, 2}, {38, 20}, {20, 38}, {2, 20}}},
      {"off the pixel grid", {{3.3f, 5.1f}, {37.7f, 4.2f}, {36.1f, 35.9f}, {4.6f, 37.3f}}},
  };
  for (const QuadCase& c : cases) {
    engine::DrawList list;
    // This list is made by hand, without a scene, so the screen size must be set here to match the
    // renderer's 40 x 40.
    list.screen = {40, 40};
    engine::DrawQuad q;
    std::copy(std::begin(c.corners), std::end(c.corners), std::begin(q.corners));
    q.color = {1.0f, 1.0f, 1.0f, 0.5f};
    list.quads.push_back(q);
    platform::headless::SoftwareRenderer renderer(40, 40);
    renderer.draw(list);
    std::set<int> levels;
    // Only the middle 16 x 16 pixels are read, which lie well inside all three shapes. For the
    // turned one, the farthest centre is 7.5 + 7.5 = 15 from the middle, short of its edge at 18.
    for (int y = 12; y < 28; ++y) {
      for (int x = 12; x < 28; ++x)
        levels.insert(renderer.pixels()[(static_cast<std::size_t>(y) * 40 + x) * 4]);
    }
    // A set keeps each level once, so a single wrong pixel adds a second entry. Half of 255 gives
    // 128; a pixel blended twice would come to about 192, and one left out would stay 0.
    EXPECT_EQ(levels, (std::set<int>{128})) << c.name << ": half white over black, inside the quad";
  }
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
  // 100 design units at 0.45 pixels each.
  EXPECT_FLOAT_EQ(list.quads[0].corners[2].x - list.quads[0].corners[0].x, 45.0f);
}

TEST_F(ProbeTest, AMaskShowsItsChildrenOnlyInsideItsRectangleOrEllipseTurnedWithIt) {
  // 1280 x 720 shows 0.45 pixels per design unit; the window is 200 x 200 units at the centre.
  load(R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "Window", "rect": {"size": [200, 200], "rotation": 0}, "components": [{"type": "Mask"}],
     "children": [{"name": "Lid", "rect": {"size": [600, 600]},
                   "components": [{"type": "Image", "plain_color": true, "color": "#FFFFFF"}]}]}]}]})");
  platform::headless::SoftwareRenderer renderer(1280, 720);
  // Reading red alone is enough, as the only thing drawn is white. The lid reaches 135 pixels each
  // way from the centre, past every point tried, so a dark pixel is the mask's doing.
  auto white = [&](float x, float y) {
    const auto* p =
        &renderer.pixels()[(static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4];
    return p[0] == 255;
  };
  engine::DrawList list;
  struct Case {
    bool ellipse;
    float rotation;
    float x, y;  // pixel offset from the centre
    bool shown;
  };
  // The window reaches 45 pixels each way. The point (40, 40) is about 56.6 from the centre:
  // inside the square, outside the circle of radius 45, and outside the square turned by 45
  // degrees, whose side now faces it at 45. The turned square's corners reach about 63.6 along the
  // axes, so (60, 0) shows.
  const Case cases[] = {
      {false, 0, 0, 0, true},    {false, 0, 40, 40, true},   {false, 0, 50, 0, false},
      {false, 0, 0, -50, false}, {true, 0, 40, 40, false},   {true, 0, 40, 0, true},
      {true, 0, 0, -44, true},   {false, 45, 40, 40, false}, {false, 45, 60, 0, true},
  };
  for (const Case& c : cases) {
    at("/Canvas/Window").getComponent<engine::Mask>()->ellipse = c.ellipse;
    at("/Canvas/Window").transform().setLocalRotation(c.rotation);
    engine::buildDrawList(*engine, list);
    ASSERT_EQ(list.clips.size(), 1u);
    renderer.draw(list);
    EXPECT_EQ(white(640.0f + c.x, 360.0f + c.y), c.shown)
        << (c.ellipse ? "ellipse" : "rectangle") << " turned " << c.rotation << " at " << c.x << ", " << c.y;
  }
  // The last case left the window a turned rectangle with its centre white, so a dark centre now
  // also shows that drawing starts from a cleared picture.
  at("/Canvas/Window").rect()->size_delta = {0.0f, 200.0f};
  engine::buildDrawList(*engine, list);
  renderer.draw(list);
  EXPECT_FALSE(white(640.0f, 360.0f)) << "a mask squashed to nothing shows nothing";
}

TEST_F(ProbeTest, AnOutlinedLineDrawsItsOutlineBandUnderItselfInOneColour) {
  // The camera shows 10 world units from top to bottom of 720 pixels: 72 pixels a unit.
  load(R"({"objects": [
    {"name": "Main Camera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]},
    {"name": "Line", "components": [{"type": "LineRenderer", "positions": [[0, 0, 0], [2, 0, 0]], "width": 0.25,
      "outline_width": 0.5, "outline_color": "#FFF6D8", "start_color": "#FF0000", "end_color": "#0000FF"}]},
    {"name": "Plain", "components": [{"type": "LineRenderer", "positions": [[0, 1, 0], [2, 1, 0]], "width": 0.25,
      "outline_width": 0.2}]}]})");
  engine::DrawList list;
  engine::buildDrawList(*engine, list);
  // Two quads for the first line and one for the second, whose outline of 0.2 is less than its
  // width of 0.25.
  ASSERT_EQ(list.quads.size(), 3u) << "an outline narrower than its line is not drawn";
  // Corners 0 and 2 are opposite, and these lines run level, so their difference in y is the
  // thickness: 0.5 units x 72 is 36 pixels, and 0.25 x 72 is 18.
  const auto height = [](const engine::DrawQuad& q) { return std::abs(q.corners[2].y - q.corners[0].y); };
  const engine::DrawQuad& outline = list.quads[0];
  const engine::DrawQuad& line = list.quads[1];
  EXPECT_FLOAT_EQ(height(outline), 36.0f);
  EXPECT_FLOAT_EQ(height(line), 18.0f);
  EXPECT_FLOAT_EQ(outline.color.g, 246.0f / 255.0f) << "the outline keeps its own colour";
  // One quad carries one colour here, halfway between red and blue: (1 + 0) / 2 for each of the
  // two channels.
  EXPECT_FLOAT_EQ(line.color.r, 0.5f) << "the line over it is blended from start to end";
  EXPECT_FLOAT_EQ(line.color.b, 0.5f);
}

}  // namespace
