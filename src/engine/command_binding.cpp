// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/command_binding.h"

#include "engine/component.h"

namespace engine {

// Resolves the handle on each call; a null target or an empty `invoke` runs nothing and gives
// false.
bool CommandBinding::operator()() const {
  Component* c = target.get();
  if (c == nullptr || !invoke) return false;
  invoke(*c);
  return true;
}

}  // namespace engine
