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

// Each part of the game installs a driver for its own scenes (at static initialisation); with
// --autoplay the headless runner calls every driver once per frame.
using AutoplayDriver = std::function<void(Engine& engine, AutoplayInput& input)>;
void addAutoplayDriver(AutoplayDriver driver);
const std::vector<AutoplayDriver>& autoplayDrivers();

}  // namespace engine
