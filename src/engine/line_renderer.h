// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/vec.h"

namespace engine {

// A polyline through its vertex positions, its colour blended from start to end. With an outline
// width above the line's own, a band of that width in the outline colour is drawn under it, so
// the line stands out whatever colour it takes and whatever lies behind it.
class LineRenderer : public Renderer {
 public:
  static constexpr int kMaxVertices = 1024;

  std::vector<Vec3> positions;
  Color start_color;
  Color end_color;
  float width = 0.1f;
  float outline_width = 0.0f;
  Color outline_color{1.0f, 1.0f, 1.0f, 1.0f};
  bool use_world_space = true;
  int sorting_order = 0;

  LineRenderer() { positions.reserve(16); }

  int positionCount() const { return static_cast<int>(positions.size()); }
  void setPositionCount(int n);
  void setPosition(int index, Vec3 p);
  Vec3 getPosition(int index) const;

  // A band of `width` units along the polyline, with square joints, over its outline band.
  void draw(DrawContext& ctx) const override;
  bool drawsInWorld(int& order) const override {
    order = sorting_order;
    return true;
  }

 private:
  void drawBand(DrawContext& ctx, float band_width, const Color* single_color) const;
};

}  // namespace engine
