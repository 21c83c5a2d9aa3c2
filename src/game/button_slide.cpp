#include "game/button_slide.h"

#include "engine/rect_transform.h"
#include "engine/transform.h"

engine::Vec3 slidePosition(const engine::Button& b) {
  if (const engine::RectTransform* r = b.rect()) return r->anchoredPosition3D();
  return b.transform().position();
}

void setSlidePosition(engine::Button& b, engine::Vec3 p) {
  if (engine::RectTransform* r = b.rect()) {
    r->anchored_position = p.xy();
  } else {
    b.transform().setPosition(p);
  }
}

void ButtonSlide::aim(engine::Handle<engine::Button> button, float dest_y, float dir, float step) {
  button_ = std::move(button);
  dest_y_ = dest_y;
  dir_ = dir;
  step_ = step;
  started_ = false;
  has_position_ = false;
}

engine::Wait ButtonSlide::resume() {
  // The first step only starts it: the button moves from the next frame on.
  if (!started_) {
    started_ = true;
    return engine::Wait::nextFrame();
  }
  engine::Button* button = button_.get();
  if (button == nullptr) return engine::Wait::done();
  // Read where the button is when it first moves, not when the slide was asked for.
  if (!has_position_) {
    pos_ = slidePosition(*button);
    has_position_ = true;
  }
  const bool moving = dir_ > 0.0f ? pos_.y < dest_y_ : pos_.y > dest_y_;
  if (moving) {
    pos_.y += dir_ > 0.0f ? step_ : -step_;
    setSlidePosition(*button, pos_);
    return engine::Wait::nextFrame();
  }
  pos_.y = dest_y_;
  setSlidePosition(*button, pos_);
  return engine::Wait::done();
}
