// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/line_renderer.h"

#include <algorithm>

#include "engine/draw_list.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/transform.h"

namespace engine {

// Edits a polyline and draws it as quads in screen space. draw lays the wider outline band first
// and the line's own band over it; drawBand turns each pair of neighbouring points into one
// rotated quad and covers the inner vertices with squares. Out-of-range indices are tolerated: a
// write is ignored and a read gives a default Vec3. Counts are clamped to 0..kMaxVertices.
void LineRenderer::setPositionCount(int n) {
  positions.resize(static_cast<std::size_t>(std::clamp(n, 0, kMaxVertices)));
}

void LineRenderer::setPosition(int index, Vec3 p) {
  if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[static_cast<std::size_t>(index)] : Vec3();
}

void LineRenderer::draw(DrawContext& ctx) const {
  // An outline no wider than the line would be hidden under it, so it is skipped.
  if (outline_width > width) drawBand(ctx, outline_width, &outline_color);
  drawBand(ctx, width, nullptr);
}

// One band along the polyline: in `single_color` when given, else blended from start to end.
void LineRenderer::drawBand(DrawContext& ctx, float band_width, const Color* single_color) const {
  const int n = positionCount();
  if (n < 2) return;
  // Width is in world units and the corners in pixels: 0.1 units at 100 pixels per unit gives half
  // = 5.
  const float half = band_width * 0.5f * ctx.pixelsPerUnit();
  for (int i = 0; i + 1 < n; ++i) {
    const Vec3 a3 = use_world_space ? getPosition(i) : transform().transformPoint(getPosition(i));
    const Vec3 b3 = use_world_space ? getPosition(i + 1) : transform().transformPoint(getPosition(i + 1));
    const Vec2 a = ctx.toScreen(a3);
    const Vec2 b = ctx.toScreen(b3);
    const Vec2 d = b - a;
    const float len = length(d);
    // Points that meet on screen have no direction, and dividing by len would spoil the corners.
    if (len <= 0.0f) continue;
    // The segment's direction turned a quarter and scaled to half the width: from (0, 0) to (10,
    // 0) with half = 5, side is (0, 5).
    const Vec2 side{-d.y / len * half, d.x / len * half};
    // Each segment has one flat colour, taken at its middle: five points give f = 0.125, 0.375,
    // 0.625 and 0.875.
    const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(n - 1);
    DrawQuad q;
    q.color = single_color != nullptr ? *single_color : lerp(start_color, end_color, f);
    q.corners[0] = a - side;
    q.corners[1] = b - side;
    q.corners[2] = b + side;
    q.corners[3] = a + side;
    ctx.add(q);
    // A round-ish joint: a square at each inner vertex hides the gaps between segments.
    if (i + 2 < n) {
      // Copied for its colour; the square stays axis-aligned whatever the segment's direction.
      DrawQuad joint = q;
      joint.corners[0] = {b.x - half, b.y - half};
      joint.corners[1] = {b.x + half, b.y - half};
      joint.corners[2] = {b.x + half, b.y + half};
      joint.corners[3] = {b.x - half, b.y + half};
      ctx.add(joint);
    }
  }
}

}  // namespace engine

REGISTER_COMPONENT(engine::LineRenderer,
                   engine::field("positions", &engine::LineRenderer::positions, 0,
                                 engine::LineRenderer::kMaxVertices),
                   engine::field("start_color", &engine::LineRenderer::start_color),
                   engine::field("end_color", &engine::LineRenderer::end_color),
                   engine::field("width", &engine::LineRenderer::width),
                   engine::field("outline_width", &engine::LineRenderer::outline_width),
                   engine::field("outline_color", &engine::LineRenderer::outline_color),
                   engine::field("use_world_space", &engine::LineRenderer::use_world_space),
                   engine::field("sorting_order", &engine::LineRenderer::sorting_order));
