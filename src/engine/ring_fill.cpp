// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ring_fill.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/registry.h"

namespace engine {

// Draws a partly filled ring as turned copies of one picture. draw() takes the piece count from
// shownSegments(), turns the layout rectangle's corners about its centre for each piece, then
// applies the object's transform and adds a quad.
int RingFill::shownSegments() const {
  if (segments <= 0 || !(fill > 0.0f)) return 0;
  const float f = std::min(fill, 1.0f);
  // The small addition keeps a product rounded just below a whole number from losing a piece:
  // 6.99999 still gives 7. With 24 segments, a fill of 0.49 gives 11.76, so 11.
  return std::min(segments, static_cast<int>(std::floor(f * static_cast<float>(segments) + 1e-4f)));
}

void RingFill::draw(DrawContext& ctx) const {
  const RectTransform* rt = rect();
  const int shown = shownSegments();
  if (rt == nullptr || !sprite || shown == 0 || color.a <= 0.0f) return;
  const Rect r = rt->rect();
  const Vec2 c = r.center();
  const Vec2 corners[4] = {
      {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  const Transform& t = object().transform();
  // A nonzero shown count means segments is above 0, so this cannot divide by zero. 24 segments
  // give -15 degrees each.
  const float step = -6.2831855f / static_cast<float>(segments);  // clockwise on a y-up canvas
  for (int i = 0; i < shown; ++i) {
    const float a = step * static_cast<float>(i);
    const float cs = std::cos(a);
    const float sn = std::sin(a);
    DrawQuad q;
    q.sprite = sprite.get();
    q.color = color;
    for (int k = 0; k < 4; ++k) {
      const Vec2 d = corners[k] - c;
      const Vec2 turned{c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
      q.corners[k] = ctx.toScreen(t.transformPoint({turned.x, turned.y, 0.0f}));
    }
    ctx.add(q);
  }
}

}  // namespace engine

REGISTER_COMPONENT(engine::RingFill, engine::field("sprite", &engine::RingFill::sprite),
                   engine::field("color", &engine::RingFill::color),
                   engine::field("segments", &engine::RingFill::segments, 1, 360),
                   engine::field("fill", &engine::RingFill::fill, 0, 1));
