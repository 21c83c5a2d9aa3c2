// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace engine {

// Single-precision vectors. Positions, scales and anchored positions are carried as 3-vectors
// (anchored positions extend a 2-vector with z = 0); z is kept through every transform.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  // Multiplies axis by axis; this is not a dot product.
  friend constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  // Compares exactly, with no tolerance, so results of different sums may differ in the last bit.
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  // Leaving z out puts the point at z = 0.
  constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  // Explicit, so a 2-vector does not silently become a 3-vector with its z lost to 0.
  constexpr explicit Vec3(Vec2 v) : x(v.x), y(v.y) {}
  constexpr Vec2 xy() const { return {x, y}; }

  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
};

inline float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Each axis has its own `t`, which is not clamped: from 10 to 20, 0.5 gives 15 and 1.5 gives 25.
inline Vec2 lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace engine
