// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "engine/object.h"

namespace {

// Checks how an object's place in the world is worked out from its own placement and its parents',
// and back again when a world value is set. The expected numbers are worked by hand and compared
// within a small tolerance, since rotations leave rounding errors. Further tests cover changing
// parents, layout rectangles placed by anchors and pivot, and how activity and paths follow the
// tree.
void expectNear(engine::Vec3 a, engine::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldPlacementComposesPositionRotationAndScale) {
  engine::Object root("root");
  root.transform().setLocalPosition({10.0f, 0.0f, 1.0f});
  root.transform().setLocalRotation(90.0f);
  root.transform().setLocalScale({2.0f, 2.0f, 1.0f});
  engine::Object& child = root.addChild("child");
  child.transform().setLocalPosition({1.0f, 0.0f, 0.5f});
  // Scale first, then rotation, then position: (1, 0, 0.5) scales to (2, 0, 0.5), turns by 90
  // degrees to (0, 2, 0.5) and moves to (10, 2, 1.5).
  expectNear(child.transform().position(), {10.0f, 2.0f, 1.5f});
  EXPECT_FLOAT_EQ(child.transform().rotation(), 90.0f);

  child.transform().setPosition({10.0f, -4.0f, 3.0f});
  // The same steps undone in reverse: less the parent's position it is (0, -4, 2), turned back
  // (-4, 0, 2), and divided by the scale (-2, 0, 2).
  expectNear(child.transform().localPosition(), {-2.0f, 0.0f, 2.0f});
  child.transform().setRotation(30.0f);
  EXPECT_FLOAT_EQ(child.transform().localRotation(), -60.0f);
}

TEST(TransformTest, ReparentingKeepsOrDropsTheWorldPlacement) {
  engine::Object root("root");
  engine::Object& a = root.addChild("a");
  a.transform().setLocalPosition({5.0f, 5.0f, 0.0f});
  a.transform().setLocalRotation(45.0f);
  a.transform().setLocalScale({2.0f, 2.0f, 2.0f});
  engine::Object& b = root.addChild("b");
  b.transform().setLocalPosition({-3.0f, 1.0f, 2.0f});
  b.transform().setLocalRotation(10.0f);
  b.transform().setLocalScale({1.5f, 1.5f, 1.5f});

  const engine::Vec3 world = b.transform().position();
  // With true the local values are recomputed to hold the world placement: rotation becomes 10 -
  // 45 = -35 and scale 1.5 / 2 = 0.75.
  b.setParent(&a, true);
  EXPECT_EQ(b.parent(), &a);
  expectNear(b.transform().position(), world);
  EXPECT_NEAR(b.transform().rotation(), 10.0f, 1e-4f);
  expectNear(b.transform().lossyScale(), {1.5f, 1.5f, 1.5f});
  EXPECT_EQ(root.children().size(), 1u);

  engine::Object& c = root.addChild("c");
  c.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
  c.setParent(&a, false);
  expectNear(c.transform().localPosition(), {1.0f, 0.0f, 0.0f});
  // The kept local offset now runs through a's scale and rotation, which puts x near 6.41.
  EXPECT_NE(c.transform().position().x, 1.0f);
}

TEST(TransformTest, LayoutRectanglesPlaceTheirPivotRelativeToTheAnchors) {
  engine::Object canvas("Canvas", true);
  canvas.rect()->size_delta = {2800.0f, 1600.0f};
  engine::Object& corner = canvas.addChild("Corner", true);
  // Anchored to the bottom-right corner, pivot at its own bottom-right, 100 units in.
  corner.rect()->anchor_min = corner.rect()->anchor_max = {1.0f, 0.0f};
  corner.rect()->pivot = {1.0f, 0.0f};
  corner.rect()->anchored_position = {-100.0f, 100.0f};
  corner.rect()->size_delta = {300.0f, 200.0f};
  // The anchor lies at (1400, -800) from the canvas centre, and the offset (-100, 100) is added to
  // it.
  expectNear(corner.transform().localPosition(), {1300.0f, -700.0f, 0.0f});
  const engine::Rect r = corner.rect()->rect();
  // The rectangle is measured from the pivot, so with the pivot on the right edge it begins 300 to
  // the left.
  EXPECT_FLOAT_EQ(r.x, -300.0f);
  EXPECT_FLOAT_EQ(r.y, 0.0f);

  // A stretched child takes its parent's span plus its size.
  engine::Object& band = canvas.addChild("Band", true);
  band.rect()->anchor_min = {0.0f, 0.5f};
  band.rect()->anchor_max = {1.0f, 0.5f};
  band.rect()->size_delta = {-200.0f, 100.0f};
  // The anchors span the full 2800, and the negative size takes 200 off.
  EXPECT_FLOAT_EQ(band.rect()->rect().width, 2600.0f);

  // Setting a local position moves the anchored position.
  corner.transform().setLocalPosition({0.0f, 0.0f, 5.0f});
  // The anchor's own place is subtracted: 0 - 1400 across and 0 + 800 up.
  EXPECT_FLOAT_EQ(corner.rect()->anchored_position.x, -1400.0f);
  EXPECT_FLOAT_EQ(corner.rect()->anchored_position.y, 800.0f);
  EXPECT_FLOAT_EQ(corner.transform().localPosition().z, 5.0f);
}

TEST(TransformTest, ActiveInHierarchyFollowsEveryAncestor) {
  engine::Object root("root");
  engine::Object& a = root.addChild("a");
  engine::Object& b = a.addChild("b");
  a.setActive(false);
  EXPECT_TRUE(b.activeSelf());
  EXPECT_FALSE(b.activeInHierarchy());
  a.setActive(true);
  EXPECT_TRUE(b.activeInHierarchy());
  // find starts below the object it is called on, while path() names the root as well.
  EXPECT_EQ(root.find("a/b"), &b);
  EXPECT_EQ(b.find(".."), &a);
  EXPECT_EQ(root.find("a/missing"), nullptr);
  EXPECT_EQ(b.path(), "/root/a/b");
}

}  // namespace
