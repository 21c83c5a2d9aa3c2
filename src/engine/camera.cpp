// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/camera.h"

#include <algorithm>
#include <cstdint>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {

// Finds the main camera and converts between screen pixels and world units. Both conversions take
// their scale from visibleHalfHeight(), so they undo each other in x and y. Screen y grows
// downwards and world y upwards, hence the flipped sign, and the camera's own position falls on
// the screen's centre.
Camera* Camera::main() {
  if (!Engine::exists()) return nullptr;
  // Looked up once per scene: the camera found stays the answer while it is still shown and
  // still the main one; otherwise (or in a new scene) the scene is searched again.
  static thread_local Handle<Camera> known;
  static thread_local std::uint64_t known_scene = 0;
  Engine& engine = Engine::current();
  if (known_scene == engine.sceneSerial()) {
    Camera* c = known.get();
    if (c != nullptr && c->is_main && c->enabled && c->object().activeInHierarchy()) return c;
  }
  static thread_local std::vector<Camera*> found;
  found.clear();
  engine.scene().findAllActive(found);
  // Emptied before the new serial is stored, so a search that finds no camera leaves no old one
  // behind, and the next call searches again.
  known.reset();
  known_scene = engine.sceneSerial();
  for (Camera* c : found) {
    if (c->is_main && c->enabled) {
      known = c->handleAs(c);
      return c;
    }
  }
  return nullptr;
}

namespace {
Vec2 screenSize() { return Engine::current().platform().screenSize(); }
}  // namespace

float Camera::visibleHalfHeight() const {
  const Vec2 size = screenSize();
  if (min_visible_width <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return orthographic_size;
  // At 720 by 1280 pixels, a minimum width of 9 needs 0.5 * 9 * 1280 / 720 = 8, which wins over an
  // orthographic_size of 5.
  return std::max(orthographic_size, 0.5f * min_visible_width * size.y / size.x);
}

Vec3 Camera::screenToWorldPoint(Vec2 screen) const {
  const Vec2 size = screenSize();
  // With a half height of 5 on a screen 720 pixels high, a pixel is 10 / 720 units, so screen y 0
  // gives eye.y + 5.
  const float units_per_pixel = 2.0f * visibleHalfHeight() / size.y;
  const Vec3 eye = transform().position();
  return {eye.x + (screen.x - size.x * 0.5f) * units_per_pixel,
          eye.y + (size.y * 0.5f - screen.y) * units_per_pixel, eye.z};
}

Ray Camera::screenPointToRay(Vec2 screen) const { return {screenToWorldPoint(screen), {0.0f, 0.0f, 1.0f}}; }

Vec2 Camera::worldToScreenPoint(Vec3 world) const {
  const Vec2 size = screenSize();
  const float pixels_per_unit = size.y / (2.0f * visibleHalfHeight());
  const Vec3 eye = transform().position();
  return {size.x * 0.5f + (world.x - eye.x) * pixels_per_unit,
          size.y * 0.5f - (world.y - eye.y) * pixels_per_unit};
}

}  // namespace engine

REGISTER_COMPONENT(engine::Camera, engine::field("orthographic_size", &engine::Camera::orthographic_size),
                   engine::field("min_visible_width", &engine::Camera::min_visible_width),
                   engine::field("is_main", &engine::Camera::is_main),
                   engine::field("background_color", &engine::Camera::background_color));
