// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {

class DrawContext;
class Object;
class Transform;
class RectTransform;
struct ComponentType;

// Base of everything attached to a scene object. The engine calls, in this order:
//   awake()      once, when the object is first active in the hierarchy after a load or a copy;
//   start()      once, before the component's first tick;
//   fixedTick()  on every fixed-rate tick while the object is active and the component enabled;
//   frameTick()  on every frame tick under the same condition;
//   onDestroy()  when the object goes (only if awake() ran).
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  bool enabled = true;

  Object& object() const { return *object_; }
  Transform& transform() const;
  RectTransform* rect() const;
  bool isActiveAndEnabled() const;
  const ComponentType& type() const { return *type_; }

  template <class T>
  Handle<T> handleAs(T* self) const;

  // Drawing. A component that shows something adds it to the frame's draw list: on a canvas in
  // the canvas's units, in the world (when drawsInWorld says so, in its sorting order) through
  // the main camera.
  virtual void draw(DrawContext& /*ctx*/) const {}
  virtual bool drawsInWorld(int& /*sorting_order*/) const { return false; }

  // The pointer. A component that catches presses stops them over its object's rectangle (a
  // shown UI graphic); a control handles the presses caught on its object or below it.
  virtual bool catchesPointer() const { return false; }
  virtual bool handlesPointer() const { return false; }
  virtual void pointerPressed() {}  // a press began on the control
  virtual void pointerClicked() {}  // a press that began on the control ended within its margin
  // The pressing finger left (false) or came back within (true) the control's press margin.
  virtual void pointerDragged(bool /*inside*/) {}
  virtual void pointerEnded() {}  // the press is over, clicked or not
  // How far a press may drift off the control and still count, as a part of its size on each side.
  virtual float pressMargin() const { return 0.0f; }
  // Whether the control shows that it is pressed (its picture and what is on it sink and darken).
  virtual bool showsPressed() const { return false; }

  // Routines run on the frame tick; they end with their owner.
  void startRoutine(std::unique_ptr<Routine> routine);
  void startRoutine(std::function<Wait()> step);
  // A routine the component keeps (a member): starting it allocates nothing, so a tick that
  // starts one stays off the heap. Starting it again while it runs starts it over. It must
  // live as long as the component.
  void startKeptRoutine(Routine& routine);
  // Whether `routine` runs on this component now (started, and neither done nor stopped).
  bool routineRunning(const Routine& routine) const;
  void stopAllRoutines();

 protected:
  virtual void awake() {}
  virtual void start() {}
  // The defaults note that the component has no tick of its own, so the engine stops calling it.
  virtual void fixedTick() { no_fixed_tick_ = true; }
  virtual void frameTick() { no_frame_tick_ = true; }
  virtual void onDestroy() {}

  // Set by components that keep running while disabled (particle systems keep simulating).
  bool ticks_when_disabled_ = false;

 private:
  friend class Object;
  friend class Scene;
  friend class Engine;
  friend class Ui;
  friend struct ComponentType;

  Object* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool no_fixed_tick_ = false;
  bool no_frame_tick_ = false;
  std::size_t scene_index_ = 0;
  std::size_t start_slot_ = kNoStartSlot;  // index in the scene's list of starts to run
  static constexpr std::size_t kNoStartSlot = static_cast<std::size_t>(-1);
};

}  // namespace engine
