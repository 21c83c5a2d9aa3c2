#include "engine/graphic.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {

bool Graphic::takesPresses() const {
  return raycast_target && isActiveAndEnabled() && color.a * alpha_ > 0.0f;
}

void Image::setSprite(SpritePtr s) {
  sprite = std::move(s);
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

}  // namespace engine

REGISTER_COMPONENT(engine::Image, engine::field("sprite", &engine::Image::sprite),
                   engine::field("color", &engine::Image::color),
                   engine::field("raycast_target", &engine::Image::raycast_target),
                   engine::field("set_native_size", &engine::Image::set_native_size),
                   engine::field("preserve_aspect", &engine::Image::preserve_aspect));
