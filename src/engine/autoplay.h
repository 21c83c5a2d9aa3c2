#pragma once

#include <functional>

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
};

// The game installs one driver; the headless runner calls it once per frame with --autoplay.
using AutoplayDriver = std::function<void(Engine& engine, AutoplayInput& input)>;
void setAutoplayDriver(AutoplayDriver driver);
const AutoplayDriver& autoplayDriver();

}  // namespace engine
