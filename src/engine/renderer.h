// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/color.h"
#include "engine/component.h"

namespace engine {

// Something drawn in the world (sprites, lines, particles). Its enabled flag says whether it
// is drawn. UI images are not renderers: they draw through their canvas.
class Renderer : public Component {};

}  // namespace engine
