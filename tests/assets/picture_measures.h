// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measures of the shipped pictures as a child sees them: colours decoded with the engine's own
// PNG decoder, relative luminance and contrast ratio (WCAG 2), the same colours as seen with
// protanopia and deuteranopia, and the fill of a letter picture inside its dark outline.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/codecs/reference_decoders.h"
#include "support/file_bytes.h"

namespace assets_test {

struct Rgb {
  double r = 0.0, g = 0.0, b = 0.0;  // 0..1, as stored (sRGB)
};

enum class Vision { Normal, Protanopia, Deuteranopia };
inline constexpr std::array<Vision, 3> kVisions{Vision::Normal, Vision::Protanopia, Vision::Deuteranopia};

inline const char* visionName(Vision v) {
  switch (v) {
    case Vision::Protanopia:
      return "protanopia";
    case Vision::Deuteranopia:
      return "deuteranopia";
    case Vision::Normal:
      break;
  }
  return "normal vision";
}

inline double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Relative luminance of the colour as a viewer with that vision sees it: full dichromacy in
// linear RGB (Machado, Oliveira and Fernandes 2009, severity 1).
inline double luminance(const Rgb& c, Vision v = Vision::Normal) {
  static constexpr double kProtan[3][3] = {
      {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
  static constexpr double kDeutan[3][3] = {
      {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
  double l[3] = {linear(c.r), linear(c.g), linear(c.b)};
  if (v != Vision::Normal) {
    const auto& m = v == Vision::Protanopia ? kProtan : kDeutan;
    double s[3];
    for (int i = 0; i < 3; ++i) s[i] = std::clamp(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2], 0.0, 1.0);
    std::copy(s, s + 3, l);
  }
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

inline double contrastOfLuminances(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

inline double contrast(const Rgb& a, const Rgb& b, Vision v = Vision::Normal) {
  return contrastOfLuminances(luminance(a, v), luminance(b, v));
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows from the top

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  std::size_t at(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
  Rgb rgb(int x, int y) const {
    const std::size_t i = at(x, y);
    return {rgba[i] / 255.0, rgba[i + 1] / 255.0, rgba[i + 2] / 255.0};
  }
  int alpha(int x, int y) const { return rgba[at(x, y) + 3]; }
};

// Decodes with the engine's PNG decoder (width 0 when the file is missing or not a picture).
inline Picture loadPicture(const std::filesystem::path& file) {
  engine::Pixels pixels;
  Picture out;
  if (!platform::codecs::decodePng(fileBytes(file), pixels)) return out;
  out.width = pixels.width;
  out.height = pixels.height;
  out.rgba = std::move(pixels.rgba);
  return out;
}

struct Point {
  int x, y;
};

// For every pixel, the length of the shortest 8-connected path to a pixel of `from` (never
// shorter than the straight distance): a two-pass chamfer transform.
inline std::vector<double> distanceFrom(const std::vector<char>& from, int width, int height) {
  auto index = [&](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
  };
  std::vector<double> d(from.size(), std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (from[i]) d[i] = 0.0;
  }
  const double diag = std::sqrt(2.0);
  auto relax = [&](int x, int y, int dx, int dy, double step) {
    if (x + dx < 0 || y + dy < 0 || x + dx >= width || y + dy >= height) return;
    double& here = d[index(x, y)];
    here = std::min(here, d[index(x + dx, y + dy)] + step);
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      relax(x, y, -1, 0, 1.0);
      relax(x, y, -1, -1, diag);
      relax(x, y, 0, -1, 1.0);
      relax(x, y, 1, -1, diag);
    }
  }
  for (int y = height - 1; y >= 0; --y) {
    for (int x = width - 1; x >= 0; --x) {
      relax(x, y, 1, 0, 1.0);
      relax(x, y, 1, 1, diag);
      relax(x, y, 0, 1, 1.0);
      relax(x, y, -1, 1, diag);
    }
  }
  return d;
}

// The points of a letter picture's fill: the opaque pixels enclosed by its dark outline, less
// the flat-coloured ring just inside the outline (the colour most common 3 to 6 pixels in from
// it) and less the smoothed edges between them. Dark pixels (luminance below 0.05) count as
// outline. A fill of the ring's own colour is no fill: the ring then reaches the middle.
inline std::vector<Point> fillInsideOutline(const Picture& p) {
  const auto n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
  auto index = [&](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + x;
  };
  std::vector<char> outline(n, 0), outside(n, 0);
  std::deque<Point> open;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.alpha(x, y) < 255) {
        outside[index(x, y)] = 1;
        open.push_back({x, y});
      } else if (luminance(p.rgb(x, y)) < 0.05) {
        outline[index(x, y)] = 1;
      }
    }
  }
  // What the see-through surroundings reach without crossing the outline is outside too.
  while (!open.empty()) {
    const Point q = open.front();
    open.pop_front();
    const Point next[4] = {{q.x + 1, q.y}, {q.x - 1, q.y}, {q.x, q.y + 1}, {q.x, q.y - 1}};
    for (const Point& m : next) {
      if (!p.inside(m.x, m.y)) continue;
      const std::size_t i = index(m.x, m.y);
      if (outside[i] || outline[i]) continue;
      outside[i] = 1;
      open.push_back(m);
    }
  }
  std::vector<char> edge(n, 0);
  for (std::size_t i = 0; i < n; ++i) edge[i] = static_cast<char>(outline[i] || outside[i]);
  const std::vector<double> in_from_outline = distanceFrom(edge, p.width, p.height);

  // The ring's colour: the most common one a few pixels in from the outline.
  std::vector<std::uint32_t> near;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double d = in_from_outline[index(x, y)];
      if (d < 3.0 || d > 6.0) continue;
      const std::size_t i = p.at(x, y);
      near.push_back(static_cast<std::uint32_t>(p.rgba[i]) << 16 |
                     static_cast<std::uint32_t>(p.rgba[i + 1]) << 8 | p.rgba[i + 2]);
    }
  }
  std::sort(near.begin(), near.end());
  std::uint32_t ring = 0;
  std::size_t best = 0;
  for (std::size_t i = 0; i < near.size();) {
    std::size_t j = i;
    while (j < near.size() && near[j] == near[i]) ++j;
    if (j - i > best) best = j - i, ring = near[i];
    i = j;
  }
  auto ringColoured = [&](int x, int y) {
    const std::size_t i = p.at(x, y);
    const int c[3] = {static_cast<int>(ring >> 16 & 255), static_cast<int>(ring >> 8 & 255),
                      static_cast<int>(ring & 255)};
    for (int k = 0; k < 3; ++k) {
      if (std::abs(p.rgba[i + static_cast<std::size_t>(k)] - c[k]) > 8) return false;
    }
    return true;
  };
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (best > 0 && ringColoured(x, y)) edge[index(x, y)] = 1;
    }
  }
  // The smoothed edge between ring and fill, up to four pixels wide at a sharp inner corner, is neither.
  const std::vector<double> in_from_ring = distanceFrom(edge, p.width, p.height);
  std::vector<Point> fill;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (in_from_ring[index(x, y)] >= 5.0) fill.push_back({x, y});
    }
  }
  return fill;
}

}  // namespace assets_test
