// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/gradient.h"

namespace engine {

// Draws the background behind everything from a vertical colour gradient (time 0 at the
// bottom, 1 at the top). Sits on the main camera.
class SkyBackground : public Component {
 public:
  Gradient gradient;
};

}  // namespace engine
