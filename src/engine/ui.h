// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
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
// under the finger that takes presses (canvases by sorting order, then draw order: later
// siblings and children on top); the nearest button or press trigger on it or above it
// handles the press. So a hidden control never receives a press, and a covered one neither.
//
// Each finger has its own press: a second finger neither ends nor steals the first one's, and a
// control pressed by one finger takes no second press until that finger lifts. While a finger
// stays down, the control it pressed hears whether the finger is still within its press margin
// (a part of its size around it, so a small hand's drift is not a slip off it), and the press
// counts as a click when the finger lifts within it.
//
// A press that lands on a new scene within its first moment, from a finger that was pressing on
// the old one just before, is the rest of a gesture aimed at the old screen (a child's double
// tap on a button that changed the scene): it presses nothing, as the child never saw what is
// under it now.
class Ui {
 public:
  // How long a new scene takes no presses from a finger still busy with the old one.
  static constexpr double kSceneSettleSeconds = 0.5;
  // How recent the old scene's last press must be for the finger to count as busy with it.
  static constexpr double kBusyFingerSeconds = 1.0;

  Ui() { canvases_.reserve(8); }

  void dispatch(Engine& engine, const std::vector<Input::Event>& events);
  // The engine installed a new scene at `now` (engine seconds).
  void sceneChanged(double now);
  // Whether presses at `now` still press nothing, the new scene settling.
  bool settling(double now) const { return now < settle_until_; }
  // The topmost component that catches the pointer at this screen point, or null.
  Component* hitTest(Engine& engine, Vec2 screen);

  // The canvas whose tree holds `o`, or null for a world object.
  static Canvas* canvasOf(const Object& o);
  // Where an object shows on the screen: a UI object's rectangle centre, or a world object's
  // position through the main camera.
  static Vec2 screenPosition(Engine& engine, const Object& o);
  // Whether a screen point lies in a UI object's layout rectangle as it shows on the screen,
  // widened on each side by `margin` times its width (left and right) and height (top, bottom).
  static bool contains(Engine& engine, const Object& o, Vec2 screen, float margin = 0.0f);

 private:
  struct Press {
    int finger = Input::kNoFinger;
    Handle<Component> control;
    bool inside = false;
  };

  Component* hitInTree(Object& o, Vec2 canvas_point);
  Component* handlerFor(Component* caught);
  Press* pressOf(int finger);
  void press(Engine& engine, const Input::Event& e);
  // The finger moved (`lifted`: and lifted) while pressing a control.
  void follow(Engine& engine, Press& p, Vec2 screen, bool lifted);
  void endAll();

  std::array<Press, Input::kMaxFingers> presses_{};
  std::vector<const Canvas*> canvases_;
  double last_press_at_ = -1.0e9;
  double settle_until_ = -1.0e9;  // presses before this engine time press nothing
};

}  // namespace engine
