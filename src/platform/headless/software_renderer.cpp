// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/headless/software_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/resources.h"

namespace platform::headless {

using engine::Color;
using engine::DrawList;
using engine::DrawQuad;
using engine::Vec2;
namespace {

// Rasterises a draw list on the CPU: draw fills the float frame with sky or clear colour, blends
// the quads over it in list order, then rounds the result to opaque bytes, which readFrame copies
// out. Blending stays in floats until that last step, so rounding errors do not pile up over many
// layers. Decoded pictures are kept by path from frame to frame. The cross product here, twice a
// triangle's signed area, serves both to test a pixel's centre against the edges and to weigh the
// corners.
float cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

struct Sample {
  float r, g, b, a;
};

// Mixes the four texels around the point and gives a colour already multiplied by its alpha. Texel
// centres lie at half units, hence the 0.5 taken off: with w = 4, u = 0.5 gives x = 1.5, half of
// texel 1 and half of texel 2.
Sample sampleBilinear(const std::vector<std::uint8_t>& rgba, int w, int h, float u, float v) {
  // v = 0 is the bottom of the picture; rows are stored top first.
  const float x = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(w) - 0.5f;
  const float y = (1.0f - std::clamp(v, 0.0f, 1.0f)) * static_cast<float>(h) - 0.5f;
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0);
  const float fy = y - static_cast<float>(y0);
  Sample out{0, 0, 0, 0};
  for (int dy = 0; dy <= 1; ++dy) {
    for (int dx = 0; dx <= 1; ++dx) {
      // At a border the edge texel stands in for the missing neighbour: u = 0 gives x = -0.5 and
      // x0 = -1, and both columns read texel 0.
      const int sx = std::clamp(x0 + dx, 0, w - 1);
      const int sy = std::clamp(y0 + dy, 0, h - 1);
      const float weight = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
      const std::uint8_t* p =
          &rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)) *
                4];
      const float a = static_cast<float>(p[3]) / 255.0f;
      // Blend premultiplied so transparent texels do not darken the edges.
      out.r += weight * a * static_cast<float>(p[0]) / 255.0f;
      out.g += weight * a * static_cast<float>(p[1]) / 255.0f;
      out.b += weight * a * static_cast<float>(p[2]) / 255.0f;
      out.a += weight * a;
    }
  }
  return out;
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height)
    : width_(width),
      height_(height),
      frame_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {}

// Null means there is nothing to draw, for a picture still pending or one that failed. The pointer
// stays good as other pictures are added, since a std::map does not move its entries.
const engine::Pixels* SoftwareRenderer::texture(const engine::Sprite& sprite) {
  auto it = textures_.find(sprite.path);
  if (it != textures_.end()) return it->second.rgba.empty() ? nullptr : &it->second;
  engine::Pixels pixels;
  const engine::Decoding result = engine::decodePixels(sprite, pixels);
  if (result == engine::Decoding::Pending) return nullptr;  // asked again next frame
  // The entry is made before the failure test, so a failed picture leaves an empty one and is not
  // decoded again.
  engine::Pixels& t = textures_[sprite.path];
  if (result == engine::Decoding::Failed) return nullptr;
  t = std::move(pixels);
  return &t;
}

// Overwrites the whole frame, so nothing of the last one shows through. The sky is taken at each
// row's centre, near 1 at the top: with a height of 720, row 0 asks for about 0.9993.
void SoftwareRenderer::fillSky(const DrawList& list) {
  for (int y = 0; y < height_; ++y) {
    const Color c =
        list.has_sky ? list.sky.evaluate(1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height_))
                     : list.clear;
    for (int x = 0; x < width_; ++x) {
      float* p = &frame_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) *
                         3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
}

void SoftwareRenderer::drawQuad(const DrawQuad& q, const engine::ClipShape* clip) {
  const engine::Pixels* tex = q.sprite ? texture(*q.sprite) : nullptr;
  if (q.sprite != nullptr && tex == nullptr) return;
  float min_x = q.corners[0].x, max_x = min_x, min_y = q.corners[0].y, max_y = min_y;
  for (const Vec2& c : q.corners) {
    min_x = std::min(min_x, c.x);
    max_x = std::max(max_x, c.x);
    min_y = std::min(min_y, c.y);
    max_y = std::max(max_y, c.y);
  }
  // Only pixels both on the screen and in the quad's bounding box are tried; a quad wholly outside
  // leaves an empty range.
  const int x0 = std::max(0, static_cast<int>(std::floor(min_x)));
  const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max_x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(min_y)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max_y)));
  // Two triangles, (0,1,2) and (0,2,3), with picture coordinates at the corners. Each pixel is
  // drawn once, by the first triangle that holds its centre: a centre on the shared diagonal
  // would otherwise be blended twice, a light seam across every translucent picture. The second
  // triangle takes a hair more than its edge, so rounding leaves no gap on the diagonal either.
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
  float areas[2];
  for (int t = 0; t < 2; ++t)
    areas[t] = cross(q.corners[tris[t][0]], q.corners[tris[t][1]], q.corners[tris[t][2]]);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      for (int t = 0; t < 2; ++t) {
        const int* tri = tris[t];
        const float area = areas[t];
        // A triangle with almost no area holds no pixels, and dividing by it would spoil the
        // weights.
        if (std::fabs(area) < 1e-6f) continue;
        const Vec2 a = q.corners[tri[0]], b = q.corners[tri[1]], c = q.corners[tri[2]];
        // Each weight is the share of the corner opposite the edge tested, and the three add up to
        // 1. Dividing by the signed area makes them positive inside whichever way the corners
        // turn, so mirrored quads draw too.
        const float w0 = cross(b, c, p) / area;
        const float w1 = cross(c, a, p) / area;
        const float w2 = cross(a, b, p) / area;
        const float inside = t == 0 ? 0.0f : -1e-5f;
        if (w0 < inside || w1 < inside || w2 < inside) continue;
        if (clip != nullptr && !clip->contains(p)) break;
        Sample s{1, 1, 1, 1};
        if (tex != nullptr) {
          const float u = w0 * uv[tri[0]].x + w1 * uv[tri[1]].x + w2 * uv[tri[2]].x;
          const float v = w0 * uv[tri[0]].y + w1 * uv[tri[1]].y + w2 * uv[tri[2]].y;
          s = sampleBilinear(tex->rgba, tex->width, tex->height, u, v);
        }
        // For half-clear white (s.r = s.a = 0.5) under a white tint of alpha 0.5, alpha is 0.25;
        // over 0.4 the red becomes 0.25 + 0.4 * 0.75 = 0.55.
        const float alpha = s.a * q.color.a;
        if (alpha > 0.0f) {
          float* d = &frame_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                              static_cast<std::size_t>(x)) *
                             3];
          // s is premultiplied by its own alpha; the tint multiplies colour and alpha.
          d[0] = s.r * q.color.r * q.color.a + d[0] * (1.0f - alpha);
          d[1] = s.g * q.color.g * q.color.a + d[1] * (1.0f - alpha);
          d[2] = s.b * q.color.b * q.color.a + d[2] * (1.0f - alpha);
        }
        break;
      }
    }
  }
}

void SoftwareRenderer::draw(const DrawList& list) {
  fillSky(list);
  for (const DrawQuad& q : list.quads) {
    // A negative or out-of-range clip index draws the quad unclipped.
    const bool clipped = q.clip >= 0 && static_cast<std::size_t>(q.clip) < list.clips.size();
    drawQuad(q, clipped ? &list.clips[static_cast<std::size_t>(q.clip)] : nullptr);
  }
  for (std::size_t i = 0, n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); i < n;
       ++i) {
    for (int k = 0; k < 3; ++k) {
      // Clamped first, as a value outside 0 to 1 would wrap in a byte; 0.5 becomes 128.
      pixels_[i * 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(
          std::lround(std::clamp(frame_[i * 3 + static_cast<std::size_t>(k)], 0.0f, 1.0f) * 255.0f));
    }
    pixels_[i * 4 + 3] = 255;
  }
  drawn_ = true;
}

// Before the first draw there is no frame to give, and `out` is left untouched.
bool SoftwareRenderer::readFrame(engine::Pixels& out) const {
  if (!drawn_) return false;
  out.width = width_;
  out.height = height_;
  out.rgba = pixels_;
  return true;
}

}  // namespace platform::headless
