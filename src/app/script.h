#pragma once

#include <string>
#include <vector>

#include "engine/vec.h"

namespace app {

// One input of a headless run's script: "<seconds> <action> [args]".
struct ScriptStep {
  enum class Action { Tap, Down, Move, Up, DownAt, MoveTo, Quit };
  int line = 0;
  double time = 0.0;
  Action action = Action::Quit;
  std::string object;
  engine::Vec2 point;
};

// Parses a script; false with a message naming the line in `error`. Steps come out in time order.
bool parseScript(const std::string& text, std::vector<ScriptStep>& out, std::string& error);

}  // namespace app
