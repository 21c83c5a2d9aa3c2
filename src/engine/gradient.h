// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/color.h"

namespace engine {

struct GradientColorKey {
  Color color;
  float time = 0.0f;
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

// A colour gradient over 0..1 with colour keys and alpha keys, blended linearly.
class Gradient {
 public:
  std::vector<GradientColorKey> color_keys;
  std::vector<GradientAlphaKey> alpha_keys;

  void setKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  Color evaluate(float t) const;
};

}  // namespace engine
