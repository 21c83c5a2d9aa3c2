// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sprite_renderer.h"

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {

// Holds the sprite change and the drawing of a sprite renderer. A sprite given to setSprite is
// stored before the running engine's observer is told, while a direct write to the field tells no
// observer. Drawing reads that field and submits one quad, or nothing when it is null.
void SpriteRenderer::setSprite(SpritePtr s) {
  sprite = std::move(s);
  if (Engine::exists()) {
    if (EngineObserver* o = Engine::current().observer()) o->spriteSet(object(), sprite.get());
  }
}

void SpriteRenderer::draw(DrawContext& ctx) const {
  if (!sprite) return;
  const float w = static_cast<float>(sprite->width) / sprite->pixels_per_unit;
  const float h = static_cast<float>(sprite->height) / sprite->pixels_per_unit;
  const Color tint{color.r * material_color.r, color.g * material_color.g, color.b * material_color.b,
                   color.a * material_color.a};
  // The offset of minus half the size centres the quad: 200 by 100 pixels at 100 per unit gives
  // {-1, -0.5, 2, 1}.
  ctx.quad(sprite.get(), object(), {-w * 0.5f, -h * 0.5f, w, h}, tint);
}

}  // namespace engine

REGISTER_COMPONENT(engine::SpriteRenderer, engine::field("sprite", &engine::SpriteRenderer::sprite),
                   engine::field("color", &engine::SpriteRenderer::color),
                   engine::field("material_color", &engine::SpriteRenderer::material_color),
                   engine::field("sorting_order", &engine::SpriteRenderer::sorting_order));
