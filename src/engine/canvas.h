#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/vec.h"

namespace engine {

// A UI root: its children are laid out in design units. The canvas rectangle is
// reference_size, origin at its centre.
//
// A screen canvas (the default) is scaled to fit the screen (bars on the long side), so a design
// unit means the same on every screen; its own transform is not used. A world canvas sits in
// the world at its object's placement (its scale turns design units into world units) and is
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

// The shown canvases of a scene in the order they draw (and, reversed, take presses): by sorting
// order, then in the order of the scene's roots. Fills `out` without allocating once it has room.
void canvasesInDrawOrder(const Scene& scene, std::vector<const Canvas*>& out);

}  // namespace engine
