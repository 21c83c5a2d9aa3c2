// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/kel_look_at.h"

#include <cmath>

#include "engine/log.h"
#include "engine/transform.h"

namespace {

// Sets the rotation from the angle of the line to the followed object. The target is fixed in
// start, so giving other_object a new value later does not change who is followed.
constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

void KelLookAt::start() { other_object_transform = other_object; }

void KelLookAt::fixedTick() {
  engine::Object* followed = other_object_transform.get();
  if (other_object.get() == nullptr || followed == nullptr) {
    engine::log("missing other_object");
    return;
  }
  engine::Vec3 d = followed->transform().position() - transform().position();
  const float len = engine::length(d);
  d = len > 0.00001f ? engine::Vec3(d.x / len, d.y / len, d.z / len) : engine::Vec3();
  // The 90 degrees turn the -y axis, not +x, to the target: one straight below gives -90 + 90 = 0.
  const float a = std::atan2(d.y, d.x) * kDegreesPerRadian + 90.0f;
  transform().setRotation(a);
}

#include "engine/registry.h"

REGISTER_COMPONENT(KelLookAt, engine::field("other_object", &KelLookAt::other_object));
