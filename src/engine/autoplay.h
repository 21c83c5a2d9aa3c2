// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "engine/vec.h"

namespace engine {

class Engine;
class Object;

// What an autoplay driver may do: press like a finger would, through the normal input path.
class AutoplayInput {
 public:
  virtual ~AutoplayInput() = default;
  // Press now and release on the next frame, at the object's on-screen centre.
  virtual void tap(const Object& object) = 0;
  // A finger that stays down: press, drag, lift (screen pixels).
  virtual void press(Vec2 screen) = 0;
  virtual void moveTo(Vec2 screen) = 0;
  virtual void release() = 0;
};

// Each part of the game registers how to make a driver for its own scenes (at static
// initialisation, like a component type); with --autoplay the headless runner calls every
// driver once per frame. Each run makes its own drivers, so what a driver keeps between frames
// (whose turn it is, what it found in the scene) starts afresh with a new run.
using AutoplayDriver = std::function<void(Engine& engine, AutoplayInput& input)>;
using AutoplayDriverMaker = std::function<AutoplayDriver()>;
void addAutoplayDriver(AutoplayDriverMaker make);
// The drivers of the run under way (made on its first call).
const std::vector<AutoplayDriver>& autoplayDrivers();

}  // namespace engine
