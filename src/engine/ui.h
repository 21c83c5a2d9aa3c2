#pragma once

#include <vector>

#include "engine/handle.h"
#include "engine/input.h"
#include "engine/vec.h"

namespace engine {

class Canvas;
class Component;
class Engine;
class Object;
class Scene;

// Hands pointer presses to the controls of the canvases. A press goes to the topmost graphic
// under the pointer that takes presses (canvases by sorting order, then draw order: later
// siblings and children on top); the nearest button or press trigger on it or above it
// handles the press. So a hidden control never receives a press, and a covered one neither.
class Ui {
 public:
  Ui() { canvases_.reserve(8); }

  void dispatch(Engine& engine, const std::vector<Input::Event>& events);
  // The topmost component that catches the pointer at this screen point, or null.
  Component* hitTest(Engine& engine, Vec2 screen);

  // The canvas whose tree holds `o`, or null for a world object.
  static Canvas* canvasOf(const Object& o);
  // Where an object shows on the screen: a UI object's rectangle centre, or a world object's
  // position through the main camera.
  static Vec2 screenPosition(Engine& engine, const Object& o);

 private:
  Component* hitInTree(Object& o, Vec2 canvas_point);
  Component* handlerFor(Component* caught);

  Handle<Component> pressed_;
  std::vector<const Canvas*> canvases_;
};

}  // namespace engine
