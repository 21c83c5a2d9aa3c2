// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gles2/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::gles2 {

namespace {

bool same(engine::Vec2 a, engine::Vec2 b) { return a.x == b.x && a.y == b.y; }
bool same(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool same(const engine::ClipShape& a, const engine::ClipShape& b) {
  return same(a.origin, b.origin) && same(a.to_u, b.to_u) && same(a.to_v, b.to_v) && a.ellipse == b.ellipse &&
         a.shows_nothing == b.shows_nothing;
}

bool touch(const ScreenRect& a, const ScreenRect& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

ScreenRect unite(const ScreenRect& a, const ScreenRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

long areaOf(const std::vector<ScreenRect>& rects) {
  long sum = 0;
  for (const ScreenRect& r : rects) sum += r.area();
  return sum;
}

}  // namespace

bool FrameDamage::Mark::operator==(const Mark& o) const {
  if (sprite != o.sprite || texture != o.texture || clipped != o.clipped || !same(color, o.color))
    return false;
  for (int i = 0; i < 4; ++i) {
    if (!same(corners[i], o.corners[i])) return false;
  }
  return !clipped || same(clip, o.clip);
}

bool FrameDamage::Frame::sameBackground(const Frame& o) const {
  if (!same(screen, o.screen) || cleared != o.cleared || sky != o.sky) return false;
  if (cleared && !same(clear, o.clear)) return false;
  if (sky) {
    for (int i = 0; i < kSkySamples; ++i) {
      if (!same(sky_colors[static_cast<std::size_t>(i)], o.sky_colors[static_cast<std::size_t>(i)]))
        return false;
    }
  }
  return true;
}

void FrameDamage::damage(const Mark& m, std::vector<ScreenRect>& out) const {
  float x0 = m.corners[0].x, y0 = m.corners[0].y, x1 = x0, y1 = y0;
  for (const engine::Vec2& c : m.corners) {
    x0 = std::min(x0, c.x);
    y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x);
    y1 = std::max(y1, c.y);
  }
  // A pixel is drawn when its centre is inside: the box rounded outwards holds every such pixel,
  // and one pixel more each way leaves the rasteriser's rounding no say.
  const float w = current_.screen.x, h = current_.screen.y;
  ScreenRect r;
  r.x0 = static_cast<int>(std::clamp(std::floor(x0) - 1.0f, 0.0f, w));
  r.y0 = static_cast<int>(std::clamp(std::floor(y0) - 1.0f, 0.0f, h));
  r.x1 = static_cast<int>(std::clamp(std::ceil(x1) + 1.0f, 0.0f, w));
  r.y1 = static_cast<int>(std::clamp(std::ceil(y1) + 1.0f, 0.0f, h));
  if (r.x0 < r.x1 && r.y0 < r.y1) out.push_back(r);
}

void FrameDamage::join(std::vector<ScreenRect>& rects) {
  // Rectangles that meet become one (so none overlaps another and no pixel is drawn twice).
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size();) {
        if (touch(rects[i], rects[j])) {
          rects[i] = unite(rects[i], rects[j]);
          rects[j] = rects.back();
          rects.pop_back();
          joined = true;
        } else {
          ++j;
        }
      }
    }
  }
  // Then the pair whose union adds the fewest pixels, until few are left (each is a pass of
  // draw calls). Their union may meet a third one: that is joined in the next round.
  while (rects.size() > kMaxRects) {
    std::size_t best_i = 0, best_j = 1;
    long best = -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const long growth = unite(rects[i], rects[j]).area() - rects[i].area() - rects[j].area();
        if (best < 0 || growth < best) {
          best = growth;
          best_i = i;
          best_j = j;
        }
      }
    }
    rects[best_i] = unite(rects[best_i], rects[best_j]);
    rects[best_j] = rects.back();
    rects.pop_back();
    join(rects);
  }
}

bool FrameDamage::update(const engine::DrawList& list, const std::vector<QuadLook>& looks,
                         const DrawPlan& plan, int age, std::vector<ScreenRect>& out) {
  current_.screen = list.screen;
  current_.clear = list.clear;
  current_.cleared = plan.clear;
  current_.sky = plan.sky;
  if (plan.sky) {
    for (int i = 0; i < kSkySamples; ++i)
      current_.sky_colors[static_cast<std::size_t>(i)] =
          list.sky.evaluate(static_cast<float>(i) / (kSkySamples - 1));
  }
  current_.marks.clear();
  for (const DrawPlan::Placed& p : plan.placed) {
    const engine::DrawQuad& q = list.quads[p.quad];
    Mark m{};
    m.sprite = q.sprite;
    m.texture = q.sprite != nullptr && p.quad < looks.size() ? looks[p.quad].texture : 0u;
    std::copy(std::begin(q.corners), std::end(q.corners), m.corners);
    m.color = q.color;
    m.clipped = q.clip >= 0 && static_cast<std::size_t>(q.clip) < list.clips.size();
    if (m.clipped) m.clip = list.clips[static_cast<std::size_t>(q.clip)];
    current_.marks.push_back(m);
  }

  // This frame's change against the last one.
  std::rotate(history_.rbegin(), history_.rbegin() + 1, history_.rend());
  Change& change = history_[0];
  change.rects.clear();
  change.whole = !known_ || !current_.sameBackground(previous_);
  if (!change.whole) {
    // The two frames' quads side by side; a quad that came or went is stepped over, so one
    // more or one fewer does not damage every quad after it.
    const std::vector<Mark>& a = previous_.marks;
    const std::vector<Mark>& b = current_.marks;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
      if (a[i] == b[j]) {
        ++i;
        ++j;
      } else if (i + 1 < a.size() && a[i + 1] == b[j]) {
        damage(a[i++], change.rects);
      } else if (j + 1 < b.size() && a[i] == b[j + 1]) {
        damage(b[j++], change.rects);
      } else {
        damage(a[i++], change.rects);
        damage(b[j++], change.rects);
      }
    }
    for (; i < a.size(); ++i) damage(a[i], change.rects);
    for (; j < b.size(); ++j) damage(b[j], change.rects);
    join(change.rects);
  }
  std::swap(previous_, current_);
  known_ = true;

  // What the back buffer lacks: the changes of the frames since it was drawn.
  const double screen = static_cast<double>(list.screen.x) * list.screen.y;
  out.clear();
  if (age < 1 || static_cast<std::size_t>(age) > history_.size()) return false;
  for (std::size_t k = 0; k < static_cast<std::size_t>(age); ++k) {
    if (history_[k].whole) return false;
    out.insert(out.end(), history_[k].rects.begin(), history_[k].rects.end());
  }
  join(out);
  return static_cast<double>(areaOf(out)) <= kWholeShare * screen;
}

}  // namespace platform::gles2
