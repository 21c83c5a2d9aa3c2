// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rect_transform.h"

#include "engine/object.h"

namespace engine {
namespace {

// Lays out a UI rectangle from its parent's, asking up the tree until an object has no parent or
// the parent no rectangle, which counts as zero size at the origin.
Rect parentRect(const Object& owner) {
  const Object* parent = owner.parent();
  if (parent == nullptr || parent->rect() == nullptr) return {};
  return parent->rect()->rect();
}

}  // namespace

Rect RectTransform::rect() const {
  const Rect parent = parentRect(owner_);
  // Anchors 0 to 1 across a parent 200 wide with size_delta -20 give 180; equal anchors leave
  // size_delta alone.
  const Vec2 size = (anchor_max - anchor_min) * parent.size() + size_delta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::anchorReference() const {
  const Rect parent = parentRect(owner_);
  const Vec2 lo = parent.min() + anchor_min * parent.size();
  const Vec2 hi = parent.min() + anchor_max * parent.size();
  return lerp(lo, hi, pivot);
}

}  // namespace engine
