// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/kel_game_object.h"

#include <stdexcept>
#include <vector>

#include "engine/renderer.h"
#include "engine/sprite_renderer.h"

// Switches objects and their renderers on or off, searches a subtree by name, and sets a sprite's
// alpha.
void KelGameObject::showMe(engine::Object* game_obj, bool in_show_me) {
  if (game_obj == nullptr) return;
  // The search below skips an inactive object, so its own renderer has to be set here.
  if (auto* own = game_obj->getComponent<engine::Renderer>()) own->enabled = in_show_me;
  std::vector<engine::Renderer*> renderers;
  game_obj->getComponentsInChildren(renderers, false);
  for (engine::Renderer* renderer : renderers) renderer->enabled = in_show_me;
  // Must come last: if hiding deactivated the object first, the search above would skip its
  // subtree and leave the descendants' renderers enabled.
  game_obj->setActive(in_show_me);
}

void KelGameObject::showMe(const engine::Handle<engine::Object>& game_obj, bool in_show_me) {
  showMe(game_obj.get(), in_show_me);
}

namespace {

// A match deep under the first child wins over a match on the second child itself. The object must
// not be null.
engine::Object* findByName(engine::Object* obj, const std::string& name) {
  if (obj->name() == name) return obj;
  for (engine::Object* child : obj->children()) {
    if (engine::Object* found = findByName(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

engine::Object* KelGameObject::getChild(engine::Object* game_obj, const std::string& name) {
  if (game_obj == nullptr) throw std::invalid_argument("KelGameObject::getChild: no object");
  return findByName(game_obj, name);
}

void KelGameObject::setXpar(engine::Object* game_obj, float in_xpar) {
  if (game_obj == nullptr) throw std::invalid_argument("KelGameObject::setXpar: no object");
  auto* sprite = game_obj->getComponent<engine::SpriteRenderer>();
  if (sprite == nullptr) {
    throw std::invalid_argument("KelGameObject::setXpar: \"" + game_obj->name() +
                                "\" has no sprite renderer");
  }
  // Red, green and blue come from color, so any different tint already in material_color is
  // overwritten.
  const engine::Color color = sprite->color;
  sprite->material_color = {color.r, color.g, color.b, in_xpar};
}
