// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/gradient.h"

#include <algorithm>

namespace engine {
namespace {

// Evaluates a gradient by sampling colour and alpha separately, each over its own key list, so the
// two need not share times. The sampling takes the first key at or after t and blends from the one
// before it, which relies on ascending times. setKeys sorts for that; code that fills the public
// lists directly must keep the order itself.
template <class Key, class Value, class Get>
Value sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      // Keys at 0.2 and 0.6 with t = 0.3 give f = 0.25.
      const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
      return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
    }
  }
  return get(keys.back());
}

struct Rgb {
  float r, g, b;
  Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
  Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
  Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
};

}  // namespace

void Gradient::setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  auto by_time = [](const auto& a, const auto& b) { return a.time < b.time; };
  // Stable, so of keys sharing a time the first given ends the blend before it and the last starts
  // the next: a hard step.
  std::stable_sort(colors.begin(), colors.end(), by_time);
  std::stable_sort(alphas.begin(), alphas.end(), by_time);
  color_keys = std::move(colors);
  alpha_keys = std::move(alphas);
}

Color Gradient::evaluate(float t) const {
  // Without colour keys the result is white. A colour key's own alpha is ignored.
  const Rgb rgb = sample(color_keys, t, Rgb{1.0f, 1.0f, 1.0f}, [](const GradientColorKey& k) {
    return Rgb{k.color.r, k.color.g, k.color.b};
  });
  const float a = sample(alpha_keys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, a};
}

}  // namespace engine
