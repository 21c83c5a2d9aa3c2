// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/vec.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;
  Vec3 point(float distance) const { return origin + direction * distance; }
};

// An orthographic camera looking along +z. orthographic_size is half the visible height in
// world units; on a screen too narrow to show min_visible_width world units across at that
// height, the camera shows more height instead, so that width is always seen. The main camera
// is the first active camera with is_main set, found once per scene and kept while it stays
// active, enabled and main.
class Camera : public Component {
 public:
  float orthographic_size = 5.0f;
  float min_visible_width = 0.0f;  // 0: no minimum
  bool is_main = true;
  Color background_color{0.0f, 0.0f, 0.0f, 1.0f};

  static Camera* main();

  // Half the visible height on this screen, in world units.
  float visibleHalfHeight() const;

  Ray screenPointToRay(Vec2 screen) const;
  Vec2 worldToScreenPoint(Vec3 world) const;
  Vec3 screenToWorldPoint(Vec2 screen) const;
};

}  // namespace engine
