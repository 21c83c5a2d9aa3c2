// SPDX-License-Identifier: GPL-3.0-or-later
// How the GL renderer plans a frame: what it leaves out, what it draws without blending, how it
// batches, and what it counts. The pixels themselves are window_test's.
#include "platform/gles2/draw_plan.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::gles2::DrawPlan;
using platform::gles2::planFrame;
using platform::gles2::QuadLook;
using platform::gles2::Shading;
using ::testing::ElementsAre;

// A 100 x 50 screen. Pictures are told apart by their sprite; a look gives each a texture.
class DrawPlanTest : public ::testing::Test {
 protected:
  DrawPlanTest() { list.screen = {100.0f, 50.0f}; }

  // A rectangle from (x0, y0) to (x1, y1) in screen pixels.
  std::size_t add(const engine::Sprite* sprite, float x0, float y0, float x1, float y1,
                  QuadLook look = {1, false}, float alpha = 1.0f, int clip = -1) {
    engine::DrawQuad q;
    q.sprite = sprite;
    q.corners[0] = {x0, y1};
    q.corners[1] = {x1, y1};
    q.corners[2] = {x1, y0};
    q.corners[3] = {x0, y0};
    q.color = {1.0f, 1.0f, 1.0f, alpha};
    q.clip = clip;
    list.quads.push_back(q);
    looks.push_back(look);
    return list.quads.size() - 1;
  }
  void plan() { planFrame(list, looks, out); }
  // The quads of each batch, in drawing order.
  std::vector<std::vector<std::uint32_t>> batches() const {
    std::vector<std::vector<std::uint32_t>> quads;
    for (const auto& batch : out.batches)
      quads.emplace_back(out.order.begin() + static_cast<std::ptrdiff_t>(batch.first),
                         out.order.begin() + static_cast<std::ptrdiff_t>(batch.first + batch.count));
    return quads;
  }

  engine::Sprite a, b, wall;  // told apart by their place only
  engine::DrawList list;
  std::vector<QuadLook> looks;
  DrawPlan out;
};

TEST_F(DrawPlanTest, OnlyWhatMaySeeThroughIsBlended) {
  const QuadLook opaque{3, true};
  add(&wall, 0, 0, 10, 10, opaque);         // an opaque picture
  add(&wall, 20, 0, 30, 10, opaque, 0.5f);  // the same, faded
  add(&a, 40, 0, 50, 10);                   // a picture with an alpha channel
  add(nullptr, 60, 0, 70, 10, {});          // a plain colour
  add(nullptr, 80, 0, 90, 10, {}, 0.25f);   // a see-through plain colour
  plan();
  ASSERT_EQ(out.batches.size(), 5u);
  const bool blended[] = {false, true, true, false, true};
  const Shading shading[] = {Shading::Picture, Shading::Picture, Shading::Picture, Shading::Colour,
                             Shading::Colour};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(out.batches[i].blend, blended[i]) << i;
    EXPECT_EQ(out.batches[i].shading, shading[i]) << i;
  }
  EXPECT_DOUBLE_EQ(out.counts.covered, 500.0);
  EXPECT_DOUBLE_EQ(out.counts.blended, 300.0);
  EXPECT_TRUE(out.clear) << "no sky and nothing covering the screen";
}

TEST_F(DrawPlanTest, NothingIsDrawnUnderAnOpaquePictureCoveringTheScreen) {
  list.has_sky = true;
  add(&a, 10, 10, 20, 20);
  add(&wall, -5, -5, 105, 55, {3, true});  // larger than the screen
  add(&b, 30, 10, 40, 20);
  plan();
  EXPECT_FALSE(out.sky);
  EXPECT_FALSE(out.clear) << "every pixel is drawn anyway";
  EXPECT_THAT(out.order, ElementsAre(1u, 2u));
  EXPECT_FALSE(out.batches[0].blend);
  EXPECT_DOUBLE_EQ(out.counts.covered, 5000.0 + 100.0) << "only the screen's part of the wall counts";
  EXPECT_EQ(out.counts.quads, 2u);

  // Faded, masked, not opaque or not covering the whole screen, it hides nothing.
  engine::ClipShape window = engine::ClipShape::of({0, 50}, {100, 50}, {0, 0}, true);
  list.clips.push_back(window);
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"faded", [&] { list.quads[1].color.a = 0.9f; }},
      {"masked", [&] { list.quads[1].clip = 0; }},
      {"with an alpha channel", [&] { looks[1].opaque = false; }},
      {"a pixel short", [&] { list.quads[1].corners[1].x = list.quads[1].corners[2].x = 99.0f; }},
  };
  const engine::DrawQuad covering = list.quads[1];
  for (const auto& [name, change] : cases) {
    list.quads[1] = covering;
    looks[1] = {3, true};
    change();
    plan();
    EXPECT_TRUE(out.sky) << name;
    EXPECT_EQ(out.order.size(), 3u) << name;
  }
}

TEST_F(DrawPlanTest, TheSkyIsDrawnOpaqueInsteadOfAClear) {
  list.has_sky = true;
  add(&a, 0, 0, 10, 10);
  plan();
  EXPECT_TRUE(out.sky);
  EXPECT_FALSE(out.clear);
  EXPECT_TRUE(out.counts.quads == 2 && out.counts.batches == 2);
  EXPECT_DOUBLE_EQ(out.counts.covered, 5000.0 + 100.0);
  EXPECT_DOUBLE_EQ(out.counts.blended, 100.0);
}

TEST_F(DrawPlanTest, QuadsThatShowNothingAreLeftOut) {
  list.clips.push_back(engine::ClipShape::of({0, 0}, {0, 0}, {0, 0}, false));  // squashed to nothing
  add(&a, 10, 10, 20, 20, {0, false});                                         // its picture is not there yet
  add(&a, 120, 10, 130, 20);                                                   // off the screen
  add(&a, 10, -30, 20, -10);                                                   // above it
  add(&a, 10, 10, 20, 20, {1, false}, 1.0f, 0);
  add(&a, 10, 10, 20, 10);   // squashed flat
  add(&a, 95, 45, 105, 55);  // a quarter on the screen
  plan();
  EXPECT_THAT(out.order, ElementsAre(5u));
  EXPECT_DOUBLE_EQ(out.counts.covered, 25.0);
}

TEST_F(DrawPlanTest, APictureJoinsAnEarlierBatchOfItsTextureOnlyPastWhatNothingOverlaps) {
  const QuadLook ta{1, false}, tb{2, false};
  add(&a, 0, 0, 10, 10, ta);   // 0
  add(&b, 20, 0, 30, 10, tb);  // 1
  add(&a, 40, 0, 50, 10, ta);  // 2: nothing between overlaps it: with 0
  add(&a, 25, 5, 35, 15, ta);  // 3: over 1, so after it
  add(&b, 60, 0, 70, 10, tb);  // 4: nothing drawn after 1 overlaps it: with 1
  add(&a, 80, 0, 90, 10, ta);  // 5: the latest batch of a: with 3
  plan();
  EXPECT_THAT(batches(), ElementsAre(ElementsAre(0u, 2u), ElementsAre(1u, 4u), ElementsAre(3u, 5u)));
  EXPECT_EQ(out.counts.batches, 3u);
  EXPECT_EQ(out.counts.quads, 6u);

  // Masks and blending part batches: the same picture through two masks, or opaque and faded.
  list = {};
  list.screen = {100.0f, 50.0f};
  looks.clear();
  list.clips.push_back(engine::ClipShape::of({0, 10}, {10, 10}, {0, 0}, true));
  list.clips.push_back(engine::ClipShape::of({20, 10}, {30, 10}, {20, 0}, true));
  add(&a, 0, 0, 10, 10, ta, 1.0f, 0);
  add(&a, 20, 0, 30, 10, ta, 1.0f, 1);
  add(&wall, 40, 0, 50, 10, {3, true});
  add(&wall, 60, 0, 70, 10, {3, true}, 0.5f);
  plan();
  ASSERT_EQ(out.batches.size(), 4u);
  EXPECT_EQ(out.batches[0].shading, Shading::MaskedPicture);
  EXPECT_EQ(out.batches[1].clip, 1);
}

TEST_F(DrawPlanTest, PixelsCoveredAreThoseOnTheScreen) {
  // A diamond around the top-left corner: a quarter of its 200 pixels lies on the screen.
  const engine::Vec2 diamond[4] = {{-10, 0}, {0, 10}, {10, 0}, {0, -10}};
  EXPECT_NEAR(platform::gles2::pixelsCovered(diamond, {100, 50}), 50.0, 1e-6);
  const engine::Vec2 beyond[4] = {{-50, -50}, {200, -50}, {200, 200}, {-50, 200}};
  EXPECT_NEAR(platform::gles2::pixelsCovered(beyond, {100, 50}), 5000.0, 1e-6);
}

}  // namespace
