#include "engine/line_renderer.h"

#include <algorithm>

#include "engine/registry.h"

namespace engine {

void LineRenderer::setPositionCount(int n) {
  positions.resize(static_cast<std::size_t>(std::clamp(n, 0, kMaxVertices)));
}

void LineRenderer::setPosition(int index, Vec3 p) {
  if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[static_cast<std::size_t>(index)] : Vec3();
}

}  // namespace engine

REGISTER_COMPONENT(engine::LineRenderer,
                   engine::field("positions", &engine::LineRenderer::positions, 0,
                                 engine::LineRenderer::kMaxVertices),
                   engine::field("start_color", &engine::LineRenderer::start_color),
                   engine::field("end_color", &engine::LineRenderer::end_color),
                   engine::field("width", &engine::LineRenderer::width),
                   engine::field("use_world_space", &engine::LineRenderer::use_world_space),
                   engine::field("sorting_order", &engine::LineRenderer::sorting_order));
