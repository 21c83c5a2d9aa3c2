#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/gradient.h"
#include "engine/resources.h"
#include "engine/vec.h"

namespace engine {

class Engine;

// One textured (or plain) quad in screen pixels, corners in the order bottom-left, bottom-right,
// top-right, top-left of the picture, tinted by `color`.
struct DrawQuad {
  const Sprite* sprite = nullptr;  // null: a plain colour
  Vec2 corners[4];
  Color color;
};

// What one frame shows, back to front: the sky, then the world through the main camera, then
// the canvases. Renderers (the desktop window, the headless screenshot) draw it as it is.
struct DrawList {
  Vec2 screen{1.0f, 1.0f};  // pixels
  Color clear{0.0f, 0.0f, 0.0f, 1.0f};
  bool has_sky = false;
  Gradient sky;  // vertical: time 0 at the bottom of the screen, 1 at the top
  std::vector<DrawQuad> quads;

  DrawList() { quads.reserve(512); }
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
  void add(const DrawQuad& q) { out_.quads.push_back(q); }

 private:
  DrawList& out_;
  const Camera* camera_;  // null: canvas units
  Vec2 screen_;
  float scale_ = 1.0f;
};

// Fills `out` with what the current scene shows on a screen of the platform's size.
void buildDrawList(Engine& engine, DrawList& out);

// Draws draw lists on a screen: a window's GL context, or memory for headless pictures.
class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;
  virtual void draw(const DrawList& list) = 0;
  // Writes the last frame drawn as a PNG; false when the file cannot be written.
  virtual bool savePng(const std::string& file) const = 0;
};

}  // namespace engine
