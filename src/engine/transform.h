// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/vec.h"

namespace engine {

class Object;

// Placement of a scene object relative to its parent. The game rotates only about z, so a
// rotation is one angle in degrees; positions and scales are 3-vectors.
//
// For a UI object (one with a layout rectangle) the local x and y follow from the layout
// rectangle; setting them moves the anchored position accordingly.
class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  Vec3 localPosition() const;
  void setLocalPosition(Vec3 p);
  void setLocalZ(float z) { local_position_.z = z; }
  float localRotation() const { return local_rotation_; }
  void setLocalRotation(float degrees) { local_rotation_ = degrees; }
  void rotate(float degrees) { local_rotation_ += degrees; }
  Vec3 localScale() const { return local_scale_; }
  void setLocalScale(Vec3 s) { local_scale_ = s; }

  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotation() const;
  void setRotation(float world_degrees);
  Vec3 lossyScale() const;

  // Takes the local placement of another transform.
  void copyFrom(const Transform& other) {
    local_position_ = other.local_position_;
    local_rotation_ = other.local_rotation_;
    local_scale_ = other.local_scale_;
  }

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

 private:
  friend class Object;
  Object& owner_;
  Vec3 local_position_;
  float local_rotation_ = 0.0f;
  Vec3 local_scale_{1.0f, 1.0f, 1.0f};
};

}  // namespace engine
