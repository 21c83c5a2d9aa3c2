// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/vec.h"

namespace engine {

// A UI root: its children are laid out in design units. The canvas rectangle is
// reference_size, origin at its centre.
//
// A screen canvas (the default) is scaled so that its reference size fits the screen, and its
// rectangle grows on the long side to fill the whole screen: at 16:9 it is the reference size,
// at 4:3 it is taller, on a wide phone wider. Children anchored to its edges or corners keep
// their distance to those edges on every aspect ratio; children anchored at the centre keep
// their place in the reference area, which is always fully shown. Its own transform is not used. A world
// canvas sits in the world at its object's placement (its scale turns design units into world units) and is
// seen through the main camera, so pointer rays and what is drawn there agree.
class Canvas : public Component {
 public:
  Vec2 reference_size{2800.0f, 1600.0f};
  int sorting_order = 0;  // canvases draw, and take presses, in this order (higher on top)
  bool world_space = false;

 protected:
  void awake() override;
};

class Scene;

// The rectangle of a screen canvas of `reference` design units on a screen of `screen` pixels:
// the reference size grown on the screen's long side (never smaller than the reference).
Vec2 screenCanvasSize(Vec2 reference, Vec2 screen);
// Sets the rectangle of every screen canvas of the scene to fill a screen of `screen` pixels.
void fitScreenCanvases(Scene& scene, Vec2 screen);

// The shown canvases of a scene in the order they draw (and, reversed, take presses): by sorting
// order, then in the order of the scene's roots. Fills `out` without allocating once it has room.
void canvasesInDrawOrder(const Scene& scene, std::vector<const Canvas*>& out);

}  // namespace engine
