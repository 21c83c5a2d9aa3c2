// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/resources.h"

namespace engine {

// Draws a sprite at its object's world placement. The drawn colour is the renderer's colour
// times the colour of its own material instance.
class SpriteRenderer : public Renderer {
 public:
  SpritePtr sprite;
  Color color;
  Color material_color;
  int sorting_order = 0;

  void setSprite(SpritePtr s);

  // The sprite at its pixel size over pixels_per_unit, centred on the object.
  void draw(DrawContext& ctx) const override;
  bool drawsInWorld(int& order) const override {
    order = sorting_order;
    return true;
  }
};

}  // namespace engine
