// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/color.h"
#include "engine/component.h"
#include "engine/resources.h"

namespace engine {

class Canvas;

// Something drawn on a canvas. `alpha` is the UI renderer's own alpha, multiplied into the
// colour when drawing. A graphic takes presses when it is shown (active, enabled, not fully
// transparent) and raycast_target is set.
class Graphic : public Component {
 public:
  Color color;
  bool raycast_target = true;

  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = a; }
  bool takesPresses() const;
  bool catchesPointer() const override { return takesPresses(); }

 private:
  float alpha_ = 1.0f;
};

// A sprite laid out in its object's layout rectangle.
class Image : public Graphic {
 public:
  SpritePtr sprite;
  bool set_native_size = false;  // lay out at the sprite's pixel size when the scene loads
  bool preserve_aspect = false;
  // Without a sprite the image draws nothing (a missing picture leaves its place empty), unless
  // the scene asks for a plain rectangle of its colour.
  bool plain_color = false;

  // Shows a sprite (null: nothing). Reported to the observer each time, also when unchanged.
  void setSprite(SpritePtr s);
  // Layout size from the sprite's pixel size.
  void setNativeSize();

  // The sprite in the layout rectangle (fitted inside it when preserving the aspect), or the
  // plain colour when asked for and there is no sprite.
  void draw(DrawContext& ctx) const override;

 protected:
  void awake() override;
};

}  // namespace engine
