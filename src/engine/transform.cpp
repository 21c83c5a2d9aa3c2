// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/transform.h"

#include <cmath>
#include <numbers>

#include "engine/object.h"

namespace engine {
namespace {

// A 2D affine map (x and y) with an independent scale and offset for z.
struct Affine {
  // The x axis maps to (a, b) and the y axis to (c, d); the defaults leave a point unchanged.
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
  float sz = 1.0f, tz = 0.0f;

  Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }

  // The result applies `inner` first, so a parent's map goes on the left and its child's on the
  // right.
  Affine then(const Affine& inner) const {  // this * inner
    Affine r;
    r.a = a * inner.a + c * inner.b;
    r.b = b * inner.a + d * inner.b;
    r.c = a * inner.c + c * inner.d;
    r.d = b * inner.c + d * inner.d;
    r.tx = a * inner.tx + c * inner.ty + tx;
    r.ty = b * inner.tx + d * inner.ty + ty;
    r.sz = sz * inner.sz;
    r.tz = sz * inner.tz + tz;
    return r;
  }

  // Takes the offset off first, then applies the inverse of the 2 by 2 part; z is undone on its
  // own.
  Vec3 invert(Vec3 p) const {
    const float det = a * d - b * c;
    const float x = p.x - tx;
    const float y = p.y - ty;
    // A scale of 0 in x or y leaves no inverse, so x and y become 0 instead of a division by zero.
    if (det == 0.0f) return {0.0f, 0.0f, sz != 0.0f ? (p.z - tz) / sz : 0.0f};
    return {(d * x - c * y) / det, (-b * x + a * y) / det, sz != 0.0f ? (p.z - tz) / sz : 0.0f};
  }
};

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Scales, then rotates, then moves: at 90 degrees with scale (2, 1), the point (1, 0) lands at (0,
// 2) plus the position.
Affine localMatrix(const Transform& t) {
  const float r = t.localRotation() * kDegToRad;
  const float cs = std::cos(r);
  const float sn = std::sin(r);
  const Vec3 s = t.localScale();
  const Vec3 p = t.localPosition();
  Affine m;
  m.a = cs * s.x;
  m.b = sn * s.x;
  m.c = -sn * s.y;
  m.d = cs * s.y;
  m.tx = p.x;
  m.ty = p.y;
  m.sz = s.z;
  m.tz = p.z;
  return m;
}

// Climbs to the root on each call and stores nothing, so a moved ancestor counts at once.
Affine worldMatrix(const Object& o) {
  const Affine local = localMatrix(o.transform());
  return o.parent() ? worldMatrix(*o.parent()).then(local) : local;
}

}  // namespace

Vec3 Transform::localPosition() const {
  // The stored x and y are not read for a UI object; just z comes from local_position_.
  if (const RectTransform* r = owner_.rect()) {
    const Vec2 p = r->anchorReference() + r->anchored_position;
    return {p.x, p.y, local_position_.z};
  }
  return local_position_;
}

void Transform::setLocalPosition(Vec3 p) {
  // Subtracts the same reference that localPosition adds, so reading back gives the position that
  // was set.
  if (RectTransform* r = owner_.rect()) r->anchored_position = p.xy() - r->anchorReference();
  local_position_ = p;
}

Vec3 Transform::position() const {
  return owner_.parent() ? worldMatrix(*owner_.parent()).apply(localPosition()) : localPosition();
}

void Transform::setPosition(Vec3 world) {
  setLocalPosition(owner_.parent() ? worldMatrix(*owner_.parent()).invert(world) : world);
}

// Adds up the angles without wrapping them: 350 under a parent at 20 reads 370.
float Transform::rotation() const {
  float r = local_rotation_;
  for (const Object* p = owner_.parent(); p != nullptr; p = p->parent()) r += p->transform().local_rotation_;
  return r;
}

void Transform::setRotation(float world_degrees) {
  const float parent = owner_.parent() ? owner_.parent()->transform().rotation() : 0.0f;
  local_rotation_ = world_degrees - parent;
}

// Multiplies axis by axis and leaves rotation out, so under a turned parent it is not the exact
// world scale.
Vec3 Transform::lossyScale() const {
  Vec3 s = local_scale_;
  for (const Object* p = owner_.parent(); p != nullptr; p = p->parent()) {
    const Vec3 ps = p->transform().local_scale_;
    s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
  }
  return s;
}

Vec3 Transform::transformPoint(Vec3 local) const { return worldMatrix(owner_).apply(local); }

Vec3 Transform::inverseTransformPoint(Vec3 world) const { return worldMatrix(owner_).invert(world); }

}  // namespace engine
