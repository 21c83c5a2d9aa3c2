// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/gradient.h"
#include "engine/resources.h"
#include "engine/vec.h"

namespace engine {

class Engine;

// A mask in screen pixels: the parallelogram from `origin` along two edges (a masking
// object's rectangle, placed and turned by its transform), or the ellipse inside it. A pixel
// centre p lies at (u, v) = (dot(p - origin, to_u), dot(p - origin, to_v)) in the mask, inside
// for 0 <= u, v <= 1 (the rectangle) or (u - ½)² + (v - ½)² <= ¼ (the ellipse).
struct ClipShape {
  Vec2 origin;
  Vec2 to_u;
  Vec2 to_v;
  bool ellipse = false;
  bool shows_nothing = false;  // a mask squashed to no area

  // The mask of the parallelogram with corners `bottom_left`, `bottom_right` and `top_left`.
  static ClipShape of(Vec2 bottom_left, Vec2 bottom_right, Vec2 top_left, bool ellipse);
  bool contains(Vec2 p) const;
};

// One textured (or plain) quad in screen pixels, corners in the order bottom-left, bottom-right,
// top-right, top-left of the picture, tinted by `color`, drawn only inside the list's clip
// `clip` (none when negative).
struct DrawQuad {
  const Sprite* sprite = nullptr;  // null: a plain colour
  Vec2 corners[4];
  Color color;
  int clip = -1;
};

// What one frame shows, back to front: the sky, then the world through the main camera, then
// the canvases. Renderers (the desktop window, the headless screenshot) draw it as it is.
struct DrawList {
  Vec2 screen{1.0f, 1.0f};  // pixels
  Color clear{0.0f, 0.0f, 0.0f, 1.0f};
  bool has_sky = false;
  Gradient sky;  // vertical: time 0 at the bottom of the screen, 1 at the top
  std::vector<DrawQuad> quads;
  std::vector<ClipShape> clips;  // the masks quads refer to

  DrawList() {
    quads.reserve(512);
    clips.reserve(32);
  }
};

class Camera;
class Object;
struct Rect;

// What a component draws with: the frame's draw list and the map from its space (a canvas's
// design units, or the world through the main camera) to screen pixels. Components that show
// something override Component::draw and add their quads here.
class DrawContext {
 public:
  DrawContext(DrawList& out, Vec2 screen, const Camera* camera, float canvas_scale);

  // Screen pixels of a point in this space.
  Vec2 toScreen(Vec3 p) const;
  float pixelsPerUnit() const { return scale_; }
  // A rectangle of `object`'s local space, placed by its transform, tinted by `color`; nothing
  // when fully transparent. A null sprite is a plain colour.
  void quad(const Sprite* sprite, const Object& object, const Rect& r, const Color& color);
  void add(const DrawQuad& q) {
    out_.quads.push_back(q);
    if (out_.quads.back().clip < 0) out_.quads.back().clip = clip_;
    if (pressed_) pressLook(out_.quads.back());
  }

  // What is drawn from now on shows only inside `r` of `object` (its ellipse when `ellipse`),
  // until restoreClip. Returns the mask in force before, for restoreClip. Masks do not nest: the
  // innermost one is used.
  int pushClip(const Object& object, const Rect& r, bool ellipse);
  void restoreClip(int previous) { clip_ = previous; }

  // What is drawn from now on shows pressed (a little smaller about `object`'s rectangle centre,
  // and darker), until restorePressed with what this returns.
  struct PressedLook {
    bool on = false;
    Vec2 centre;
  };
  PressedLook pushPressed(const Object& object, const Rect& r);
  void restorePressed(PressedLook previous) {
    pressed_ = previous.on;
    pressed_centre_ = previous.centre;
  }

  // How much a pressed control shrinks, and how dark it gets (its colour times this).
  static constexpr float kPressedScale = 0.92f;
  static constexpr float kPressedShade = 0.78f;

 private:
  void pressLook(DrawQuad& q) const;

  DrawList& out_;
  const Camera* camera_;  // null: canvas units
  Vec2 screen_;
  float scale_ = 1.0f;
  int clip_ = -1;
  bool pressed_ = false;
  Vec2 pressed_centre_;
};

// Fills `out` with what the current scene shows on a screen of the platform's size.
void buildDrawList(Engine& engine, DrawList& out);

// Draws draw lists on a screen: a window's GL context, or memory for headless pictures.
class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;
  virtual void draw(const DrawList& list) = 0;
  // The last frame drawn, as the screen shows it: RGBA, rows top to bottom, opaque. False when
  // no frame has been drawn.
  virtual bool readFrame(Pixels& out) const = 0;
};

}  // namespace engine
