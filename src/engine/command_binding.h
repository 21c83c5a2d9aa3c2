// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "engine/handle.h"

namespace engine {

class Component;

// A command of a component that a control invokes, resolved when the scene loads.
struct CommandBinding {
  Handle<Component> target;
  std::string command;  // for the trace and for messages
  std::function<void(Component&)> invoke;

  bool bound() const { return static_cast<bool>(invoke); }
  // Calls the command if its component still exists; returns whether it ran.
  bool operator()() const;
};

}  // namespace engine
