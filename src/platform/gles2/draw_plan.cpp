// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gles2/draw_plan.h"

#include <algorithm>
#include <cmath>

namespace platform::gles2 {

using engine::DrawList;
using engine::DrawQuad;
using engine::Vec2;
namespace {

// Turns a draw list into few draw calls that show the same picture. planFrame looks from the top
// down for an opaque quad that hides all below it, then walks up from there, drops quads that show
// nothing and puts each other one in a batch; a last pass groups the quad indices by batch.
// Bounding boxes, cut to the screen, decide whether a quad may move to an earlier batch, while
// pixelsCovered gives the area behind the hiding test and the counts. The plan's vectors are
// cleared and refilled on each call.
DrawPlan::Box boxOf(const DrawQuad& q, Vec2 screen) {
  DrawPlan::Box b{q.corners[0].x, q.corners[0].y, q.corners[0].x, q.corners[0].y};
  for (const Vec2& c : q.corners) {
    b.x0 = std::min(b.x0, c.x);
    b.y0 = std::min(b.y0, c.y);
    b.x1 = std::max(b.x1, c.x);
    b.y1 = std::max(b.y1, c.y);
  }
  return {std::max(b.x0, 0.0f), std::max(b.y0, 0.0f), std::min(b.x1, screen.x), std::min(b.y1, screen.y)};
}

// Strict comparisons: boxes that only share an edge do not overlap, so neighbours side by side do
// not block a join.
bool overlap(const DrawPlan::Box& a, const DrawPlan::Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool sameKind(const DrawBatch& b, Shading shading, unsigned texture, int clip, bool blend) {
  return b.shading == shading && b.texture == texture && b.clip == clip && b.blend == blend;
}

}  // namespace

double pixelsCovered(const Vec2 (&corners)[4], Vec2 screen) {
  // The quad cut to the screen (one edge of the screen at a time), then its area.
  Vec2 a[8], b[8];
  // A convex shape gains at most one corner per cut, so four cuts need at most 4 + 4 = 8 places.
  int n = 4;
  std::copy(corners, corners + 4, a);
  const auto cut = [&](auto inside, auto meet) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Vec2 p = a[i], q = a[(i + 1) % n];
      const bool pin = inside(p), qin = inside(q);
      if (pin) b[m++] = p;
      if (pin != qin) b[m++] = meet(p, q);
    }
    n = m;
    std::copy(b, b + m, a);
  };
  // Called only for an edge whose ends lie on opposite sides of the line, so the divisor is not
  // zero; the same holds for atY.
  const auto atX = [](Vec2 p, Vec2 q, float x) {
    return Vec2{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)};
  };
  const auto atY = [](Vec2 p, Vec2 q, float y) {
    return Vec2{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y};
  };
  cut([](Vec2 p) { return p.x >= 0.0f; }, [&](Vec2 p, Vec2 q) { return atX(p, q, 0.0f); });
  cut([&](Vec2 p) { return p.x <= screen.x; }, [&](Vec2 p, Vec2 q) { return atX(p, q, screen.x); });
  cut([](Vec2 p) { return p.y >= 0.0f; }, [&](Vec2 p, Vec2 q) { return atY(p, q, 0.0f); });
  cut([&](Vec2 p) { return p.y <= screen.y; }, [&](Vec2 p, Vec2 q) { return atY(p, q, screen.y); });
  // The shoelace sum is twice the area, its sign set by the winding: corners (0,0), (2,0), (2,3),
  // (0,3) give 12, so 6 pixels. With no corners left it stays 0.
  double twice = 0.0;
  for (int i = 0; i < n; ++i) {
    const Vec2 p = a[i], q = a[(i + 1) % n];
    twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return std::fabs(twice) * 0.5;
}

void planFrame(const DrawList& list, const std::vector<QuadLook>& looks, DrawPlan& out) {
  const Vec2 screen = list.screen;
  const double screen_pixels = static_cast<double>(screen.x) * screen.y;
  out.order.clear();
  out.batches.clear();
  out.placed.clear();
  out.batch_boxes.clear();
  out.counts = {};

  // A mask index outside the list counts as no mask.
  auto clipOf = [&](const DrawQuad& q) {
    return q.clip >= 0 && static_cast<std::size_t>(q.clip) < list.clips.size() ? q.clip : -1;
  };
  auto shown = [&](std::size_t i) {
    const DrawQuad& q = list.quads[i];
    if (q.sprite != nullptr && (i >= looks.size() || looks[i].texture == 0)) return false;
    const int clip = clipOf(q);
    return clip < 0 || !list.clips[static_cast<std::size_t>(clip)].shows_nothing;
  };
  // Reads looks[i] unchecked, so call it only after shown(i) has been true.
  auto opaque = [&](std::size_t i) {
    const DrawQuad& q = list.quads[i];
    return q.color.a >= 1.0f && (q.sprite == nullptr || looks[i].opaque);
  };

  // What lies under the last opaque picture that covers the whole screen never shows.
  std::size_t from = 0;
  bool covered = false;
  // Masked quads do not count, as the mask may leave holes. The half pixel of slack absorbs
  // rounding in the area.
  for (std::size_t i = list.quads.size(); i-- > 0;) {
    // (Quads are parallelograms: one whose part on the screen is as large as the screen covers it.)
    if (shown(i) && opaque(i) && clipOf(list.quads[i]) < 0 &&
        pixelsCovered(list.quads[i].corners, screen) >= screen_pixels - 0.5) {
      from = i;
      covered = true;
      break;
    }
  }
  out.sky = list.has_sky && !covered;
  // The sky is opaque and covers the screen: clearing under it would write every pixel twice.
  out.clear = !out.sky && !covered;
  out.counts.cleared = out.clear;
  if (out.sky) {
    out.counts.quads = 1;
    out.counts.batches = 1;
    out.counts.covered = screen_pixels;
  }

  for (std::size_t i = from; i < list.quads.size(); ++i) {
    if (!shown(i)) continue;
    const DrawQuad& q = list.quads[i];
    const DrawPlan::Box box = boxOf(q, screen);
    if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;  // off the screen
    const double pixels = pixelsCovered(q.corners, screen);
    // Also drops a slanted quad whose box reaches the screen though the quad itself does not.
    if (pixels <= 0.0) continue;  // squashed flat (a closed eyelid)
    const int clip = clipOf(q);
    const Shading shading =
        q.sprite == nullptr ? Shading::Colour : (clip < 0 ? Shading::Picture : Shading::MaskedPicture);
    const unsigned texture = q.sprite == nullptr ? 0u : looks[i].texture;
    const bool blend = !opaque(i);
    // The latest batch of the same kind that nothing drawn since overlaps.
    std::size_t join = out.batches.size();
    // Joining batch b draws this quad before all later batches, so it must clear each of their
    // boxes. With A and C of one texture and B of another between them, C joins A unless it meets
    // B's box; then it starts a third batch.
    for (std::size_t b = out.batches.size(); b-- > 0;) {
      if (sameKind(out.batches[b], shading, texture, clip, blend)) {
        join = b;
        break;
      }
      if (overlap(out.batch_boxes[b], box)) break;
    }
    if (join == out.batches.size()) {
      DrawBatch batch;
      batch.shading = shading;
      batch.texture = texture;
      batch.clip = clip;
      batch.blend = blend;
      out.batches.push_back(batch);
      out.batch_boxes.push_back(box);
    } else {
      DrawPlan::Box& b = out.batch_boxes[join];
      // The union may hold empty space, which can refuse a harmless join but never allow a wrong
      // one.
      b = {std::min(b.x0, box.x0), std::min(b.y0, box.y0), std::max(b.x1, box.x1), std::max(b.y1, box.y1)};
    }
    ++out.batches[join].count;
    out.placed.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(join)});
    out.counts.covered += pixels;
    if (blend) out.counts.blended += pixels;
    ++out.counts.quads;
  }

  // The quads batch after batch, each batch's in the list's order.
  std::size_t first = 0;
  // Counts of 2 and 1 give firsts of 0 and 2; each count then restarts at 0 to serve as the fill
  // position below.
  for (DrawBatch& b : out.batches) {
    b.first = first;
    first += b.count;
    b.count = 0;
  }
  out.order.resize(first);
  for (const DrawPlan::Placed& p : out.placed) {
    DrawBatch& b = out.batches[p.batch];
    out.order[b.first + b.count++] = p.quad;
  }
  // Added, not assigned: the sky's call may be counted already.
  out.counts.batches += out.batches.size();
}

}  // namespace platform::gles2
