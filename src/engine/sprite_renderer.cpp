#include "engine/sprite_renderer.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {

void SpriteRenderer::setSprite(SpritePtr s) {
  sprite = std::move(s);
  if (Engine::exists()) {
    if (EngineObserver* o = Engine::current().observer()) o->spriteSet(object(), sprite.get());
  }
}

}  // namespace engine

REGISTER_COMPONENT(engine::SpriteRenderer, engine::field("sprite", &engine::SpriteRenderer::sprite),
                   engine::field("color", &engine::SpriteRenderer::color),
                   engine::field("material_color", &engine::SpriteRenderer::material_color),
                   engine::field("sorting_order", &engine::SpriteRenderer::sorting_order));
