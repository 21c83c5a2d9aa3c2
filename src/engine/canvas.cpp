// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/canvas.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/scene.h"

namespace engine {

void Canvas::awake() {
  // The canvas rectangle is the design area itself, centred on its pivot. A screen canvas sits
  // on the screen's centre; a world canvas keeps the placement the scene gave it.
  if (RectTransform* r = rect()) {
    r->anchor_min = r->anchor_max = r->pivot = {0.5f, 0.5f};
    r->size_delta = reference_size;
    if (!world_space) {
      r->anchored_position = {};
      if (Engine::exists())
        r->size_delta = screenCanvasSize(reference_size, Engine::current().platform().screenSize());
    }
  }
  if (!world_space) {
    transform().setLocalRotation(0.0f);
    transform().setLocalScale({1.0f, 1.0f, 1.0f});
    transform().setLocalZ(0.0f);
  }
}

Vec2 screenCanvasSize(Vec2 reference, Vec2 screen) {
  if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return reference;
  const float scale = std::min(screen.x / reference.x, screen.y / reference.y);
  return {std::max(reference.x, screen.x / scale), std::max(reference.y, screen.y / scale)};
}

void fitScreenCanvases(Scene& scene, Vec2 screen) {
  for (Object* root : scene.roots()) {
    auto* c = root->getComponent<Canvas>();
    if (c == nullptr || c->world_space) continue;
    if (RectTransform* r = root->rect()) r->size_delta = screenCanvasSize(c->reference_size, screen);
  }
}

void canvasesInDrawOrder(const Scene& scene, std::vector<const Canvas*>& out) {
  out.clear();
  for (const Object* root : scene.roots()) {
    if (!root->activeInHierarchy()) continue;
    const auto* c = root->getComponent<Canvas>();
    if (c == nullptr || !c->enabled) continue;
    // Insertion keeps equal sorting orders in root order; there are only a few canvases.
    auto at = out.end();
    while (at != out.begin() && (*(at - 1))->sorting_order > c->sorting_order) --at;
    out.insert(at, c);
  }
}

}  // namespace engine

REGISTER_COMPONENT(engine::Canvas, engine::field("reference_size", &engine::Canvas::reference_size),
                   engine::field("sorting_order", &engine::Canvas::sorting_order),
                   engine::field("world_space", &engine::Canvas::world_space));
