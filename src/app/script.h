// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "engine/vec.h"

namespace app {

// One input of a headless run's script: "<seconds> <action> [args]".
struct ScriptStep {
  enum class Action { Tap, Down, Move, Up, DownAt, MoveTo, Key, Quit };
  int line = 0;
  double time = 0.0;
  Action action = Action::Quit;
  std::string object;
  engine::Vec2 point;
  char32_t character = 0;  // the key's character, for Key
  // Which finger presses, moves or lifts: 0, or 1 for a second finger ("down2", "move2", "up2").
  int finger = 0;
};

// Parses a script; false with a message naming the line in `error`. Steps come out in time order.
bool parseScript(const std::string& text, std::vector<ScriptStep>& out, std::string& error);

}  // namespace app
