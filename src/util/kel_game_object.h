// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/handle.h"
#include "engine/object.h"

// Showing, hiding and searching scene objects.
class KelGameObject {
 public:
  KelGameObject() = delete;

  // Shows or hides an object: its own renderer, then every renderer of it and its descendants
  // that is active in the hierarchy (inactive subtrees are skipped), then its active flag. When
  // an inactive object is shown, only its own renderer is re-enabled before it is activated.
  // Does nothing for a missing object.
  static void showMe(engine::Object* game_obj, bool in_show_me);
  // The same for an object that may have been destroyed.
  static void showMe(const engine::Handle<engine::Object>& game_obj, bool in_show_me);

  // The first object named exactly `name` among game_obj and its descendants, inactive ones
  // included, depth first with game_obj itself first; nullptr when none matches. Throws
  // std::invalid_argument for a missing game_obj.
  static engine::Object* getChild(engine::Object* game_obj, const std::string& name);

  // Sets the alpha of the sprite renderer's material colour, keeping the renderer's own red,
  // green and blue; the renderer's colour itself is unchanged. Throws std::invalid_argument for
  // a missing object or one without a sprite renderer.
  static void setXpar(engine::Object* game_obj, float in_xpar);
};
