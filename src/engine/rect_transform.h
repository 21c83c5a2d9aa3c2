// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/vec.h"

namespace engine {

class Object;

struct Rect {
  float x = 0.0f;  // min corner, in the object's local space (relative to its pivot)
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// The layout rectangle of a UI object: anchors in the parent's rectangle (0..1), a pivot in its
// own rectangle (0..1), the anchored position of the pivot relative to the anchor point, and the
// size added to the anchors' span.
class RectTransform {
 public:
  explicit RectTransform(Object& owner) : owner_(owner) {}

  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position;
  Vec2 size_delta{100.0f, 100.0f};

  Vec3 anchoredPosition3D() const { return Vec3(anchored_position); }

  void copyFrom(const RectTransform& o) {
    anchor_min = o.anchor_min;
    anchor_max = o.anchor_max;
    pivot = o.pivot;
    anchored_position = o.anchored_position;
    size_delta = o.size_delta;
  }

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  // Where the anchor reference point sits in the parent's local space.
  Vec2 anchorReference() const;

 private:
  Object& owner_;
};

}  // namespace engine
