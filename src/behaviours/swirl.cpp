// SPDX-License-Identifier: GPL-3.0-or-later
#include "behaviours/swirl.h"

#include "engine/object.h"
#include "engine/sprite_renderer.h"

// Maps a colour number to a fixed opaque colour, which setColor writes to the sprite renderer on
// its own object.
engine::Color Swirl::colorFor(int idx_color) {
  switch (idx_color) {
    case COLOR_IDX_GREEN:
      return {0.0f, 0.702f, 0.0f, 1.0f};
    case COLOR_IDX_ORANGE:
      return {1.0f, 0.549f, 0.0f, 1.0f};
    case COLOR_IDX_PURPLE:
      return {0.576f, 0.439f, 0.859f, 1.0f};
    case COLOR_IDX_YELLOW:
      return {1.0f, 0.843f, 0.0f, 1.0f};
    // COLOR_IDX_RED ends here, as do the blues and the dark shades.
    default:
      return {1.0f, 0.271f, 0.0f, 1.0f};
  }
}

void Swirl::setColor(int idx_color) {
  // Without a sprite renderer the call has no effect.
  if (engine::SpriteRenderer* r = object().getComponent<engine::SpriteRenderer>())
    r->color = colorFor(idx_color);
}

#include "engine/registry.h"

REGISTER_COMPONENT(Swirl, engine::command("setColor", &Swirl::setColor));
