// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/graphic.h"

#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {

// Decides whether a graphic takes presses, and sizes and draws images. An Image can take its
// layout size from its sprite in awake, and draw then places the sprite in that rectangle, tinted
// by its colour. Drawing and pressing use the same product of colour alpha and renderer alpha, so
// a graphic faded to zero also stops taking presses.
bool Graphic::takesPresses() const {
  return raycast_target && isActiveAndEnabled() && color.a * alpha_ > 0.0f;
}

void Image::setSprite(SpritePtr s) {
  sprite = std::move(s);
  // A sprite can be set while no engine exists; then there is no observer to tell.
  if (Engine::exists()) {
    if (EngineObserver* o = Engine::current().observer()) o->spriteSet(object(), sprite.get());
  }
}

void Image::setNativeSize() {
  if (sprite && rect()) {
    rect()->size_delta = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
  }
}

void Image::awake() {
  if (set_native_size) setNativeSize();
}

namespace {
// The largest centred rectangle of the sprite's aspect: a 200 x 100 sprite in a 100 x 100
// rectangle becomes 100 x 50, starting 25 lower. Empty sizes return r as it is, which keeps zero
// out of the divisions.
Rect fitted(Rect r, const Sprite* sprite) {
  if (sprite == nullptr || sprite->width <= 0 || sprite->height <= 0 || r.width <= 0.0f || r.height <= 0.0f)
    return r;
  const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
  const Vec2 c = r.center();
  float w = r.width;
  float h = r.height;
  if (w / h > aspect) {
    w = h * aspect;
  } else {
    h = w / aspect;
  }
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}
}  // namespace

void Image::draw(DrawContext& ctx) const {
  if (rect() == nullptr || (!sprite && !plain_color)) return;
  Color c = color;
  c.a *= alpha();
  ctx.quad(sprite.get(), object(), preserve_aspect ? fitted(rect()->rect(), sprite.get()) : rect()->rect(),
           c);
}

}  // namespace engine

REGISTER_COMPONENT(engine::Image, engine::field("sprite", &engine::Image::sprite),
                   engine::field("color", &engine::Image::color),
                   engine::field("raycast_target", &engine::Image::raycast_target),
                   engine::field("set_native_size", &engine::Image::set_native_size),
                   engine::field("preserve_aspect", &engine::Image::preserve_aspect),
                   engine::field("plain_color", &engine::Image::plain_color));
