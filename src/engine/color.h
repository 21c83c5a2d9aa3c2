// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace engine {

// A colour with float channels 0..1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// A colour with byte channels 0..255.
struct Color32 {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// A byte becomes a float by division by 255 in single precision.
constexpr Color toColor(Color32 c) {
  return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
          static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f};
}

Color lerp(const Color& a, const Color& b, float t);

}  // namespace engine
