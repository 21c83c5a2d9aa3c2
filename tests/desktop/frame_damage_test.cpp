// SPDX-License-Identifier: GPL-3.0-or-later
// What the GL renderer draws again of a frame: the parts that changed since the frame its back
// buffer holds. Whether those parts then show the right pixels is partial_frames_test's.
#include "platform/gles2/frame_damage.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using platform::gles2::DrawPlan;
using platform::gles2::FrameDamage;
using platform::gles2::planFrame;
using platform::gles2::QuadLook;
using platform::gles2::ScreenRect;

// A 200 x 100 screen under the sky, with pictures placed by their top-left corner.
class FrameDamageTest : public ::testing::Test {
 protected:
  FrameDamageTest() {
    list.screen = {200.0f, 100.0f};
    list.has_sky = true;
    list.sky.setKeys({{{0.2f, 0.4f, 0.8f, 1.0f}, 0.0f}, {{0.9f, 0.9f, 1.0f, 1.0f}, 1.0f}}, {});
  }
  void place(const engine::Sprite* sprite, float x, float y, float size = 10.0f) {
    engine::DrawQuad q;
    q.sprite = sprite;
    q.corners[0] = {x, y + size};
    q.corners[1] = {x + size, y + size};
    q.corners[2] = {x + size, y};
    q.corners[3] = {x, y};
    list.quads.push_back(q);
    looks.push_back({1, false});
  }
  // The next frame, with the back buffer `age` frames old: false when it is drawn whole.
  bool frame(int age = 1) {
    planFrame(list, looks, plan);
    return damage.update(list, looks, plan, age, rects);
  }
  void clear() {
    list.quads.clear();
    looks.clear();
  }

  engine::Sprite a, b, c;
  engine::DrawList list;
  std::vector<QuadLook> looks;
  DrawPlan plan;
  FrameDamage damage;
  std::vector<ScreenRect> rects;
};

bool covers(const ScreenRect& r, int x0, int y0, int x1, int y1) {
  return r.x0 <= x0 && r.y0 <= y0 && r.x1 >= x1 && r.y1 >= y1;
}

TEST_F(FrameDamageTest, AQuadThatMovesCameOrWentDamagesOnlyWhereItWasAndIs) {
  place(&a, 10, 10);
  place(&b, 100, 50);
  place(&c, 150, 20);
  EXPECT_FALSE(frame()) << "the first frame is drawn whole";
  EXPECT_TRUE(frame());
  EXPECT_TRUE(rects.empty()) << "nothing changed";

  list.quads[1].corners[0].x += 0.25f;  // b's corner moves by a quarter pixel
  ASSERT_TRUE(frame());
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(covers(rects[0], 100, 50, 110, 60));
  EXPECT_LT(rects[0].area(), 20 * 20);

  // A quad added between the others: only its rectangle, not those of the quads after it.
  clear();
  place(&a, 10, 10);
  place(&a, 40, 40);
  place(&b, 100, 50);
  place(&c, 150, 20);
  list.quads[2].corners[0].x = 100.25f;
  ASSERT_TRUE(frame());
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(covers(rects[0], 40, 40, 50, 50));
  EXPECT_LT(rects[0].area(), 14 * 14);
  // And one gone.
  list.quads.erase(list.quads.begin());
  looks.pop_back();
  ASSERT_TRUE(frame());
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(covers(rects[0], 10, 10, 20, 20));
}

TEST_F(FrameDamageTest, WhatTheBackBufferLacksDecidesWhatIsDrawn) {
  place(&a, 10, 10);
  place(&b, 100, 50);
  frame();
  frame();
  list.quads[0].color.a = 0.5f;  // a fades: its rectangle
  ASSERT_TRUE(frame());
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(covers(rects[0], 10, 10, 20, 20));
  list.quads[1].color.a = 0.5f;  // then b: a buffer two frames old lacks both
  ASSERT_TRUE(frame(2));
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FALSE(frame(0)) << "a buffer of unknown age is drawn whole";
  EXPECT_FALSE(frame(5)) << "older than the changes remembered";
  ASSERT_TRUE(frame(1));
  EXPECT_TRUE(rects.empty());
}

TEST_F(FrameDamageTest, TheSkyTheScreenTheFreedTexturesAndLargeChangesDrawTheWholeFrame) {
  place(&a, 10, 10);
  frame();
  frame();
  list.sky.setKeys({{{0.2f, 0.4f, 0.8f, 1.0f}, 0.0f}, {{0.9f, 0.8f, 1.0f, 1.0f}, 1.0f}}, {});
  EXPECT_FALSE(frame()) << "the sky changed";
  list.screen = {201.0f, 100.0f};
  EXPECT_FALSE(frame()) << "the screen changed";
  EXPECT_TRUE(frame());
  damage.forget();
  EXPECT_FALSE(frame()) << "after a texture was freed";
  place(&b, 0, 0, 150.0f);  // a large picture appears: most of the screen
  EXPECT_FALSE(frame());
}

TEST_F(FrameDamageTest, ManyScatteredChangesBecomeAFewRectangles) {
  for (int i = 0; i < 40; ++i) {
    const int row = i / 10;
    place(&a, static_cast<float>(i % 10) * 20.0f, static_cast<float>(row) * 25.0f, 4.0f);
  }
  frame();
  for (engine::DrawQuad& q : list.quads) q.color.a = 0.5f;
  ASSERT_TRUE(frame());
  EXPECT_LE(rects.size(), FrameDamage::kMaxRects);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const bool apart = rects[i].x1 < rects[j].x0 || rects[j].x1 < rects[i].x0 ||
                         rects[i].y1 < rects[j].y0 || rects[j].y1 < rects[i].y0;
      EXPECT_TRUE(apart) << "no pixel is drawn twice";
    }
  }
  for (const engine::DrawQuad& q : list.quads) {
    const int x = static_cast<int>(q.corners[3].x), y = static_cast<int>(q.corners[3].y);
    bool inside = false;
    for (const ScreenRect& r : rects) inside = inside || covers(r, x, y, x + 4, y + 4);
    EXPECT_TRUE(inside) << "the quad at " << x << ", " << y;
  }
}

}  // namespace
