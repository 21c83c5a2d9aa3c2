#pragma once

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
  Color clear{0.0f, 0.0f, 0.0f, 1.0f};
  bool has_sky = false;
  Gradient sky;  // vertical: time 0 at the bottom of the screen, 1 at the top
  std::vector<DrawQuad> quads;

  DrawList() { quads.reserve(512); }
};

// Fills `out` with what the current scene shows on a screen of the backend's size.
void buildDrawList(Engine& engine, DrawList& out);

}  // namespace engine
