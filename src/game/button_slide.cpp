// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/button_slide.h"

#include <memory>

#include "engine/rect_transform.h"
#include "engine/transform.h"

// Slides buttons up or down to a height, one fixed step per resume, with several slides able to
// run side by side. ButtonSlides::start aims a kept slide that is not running, or a new heap one
// when all are busy, and hands it to the owner as a routine. A slide started with after_running
// asks runningBefore each frame, where the order numbers keep it from waiting for itself or for
// later slides.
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

void ButtonSlide::aim(engine::Handle<engine::Button> button, float dest_y, float dir, float step,
                      const ButtonSlides* after, unsigned long order) {
  button_ = std::move(button);
  dest_y_ = dest_y;
  dir_ = dir;
  step_ = step;
  after_ = after;
  order_ = order;
  // Slides are reused, so both flags are cleared; otherwise the next run would move from the last
  // run's position.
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
  if (after_ != nullptr) {
    if (after_->runningBefore(button, order_)) return engine::Wait::nextFrame();
    // Once the wait is over it is not checked again.
    after_ = nullptr;
  }
  // Read where the button is when it first moves, not when the slide was asked for.
  if (!has_position_) {
    pos_ = slidePosition(*button);
    has_position_ = true;
  }
  // From 0 up to 10 in steps of 4 the button stands at 4, 8, 12 and then exactly 10: the last step
  // may overshoot for a frame before the height is set. A button already past its target goes
  // straight to it.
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

void ButtonSlides::start(engine::Component& owner, engine::Handle<engine::Button> button, float dest_y,
                         float dir, float step, bool after_running) {
  owner_ = &owner;
  const ButtonSlides* after = after_running ? this : nullptr;
  const unsigned long order = ++started_;
  for (ButtonSlide& slide : kept_) {
    if (owner.routineRunning(slide)) continue;
    // Moving the handle inside the loop is fine because the function returns right after.
    slide.aim(std::move(button), dest_y, dir, step, after, order);
    owner.startKeptRoutine(slide);
    return;
  }
  // More slides at once than are kept (commands in quick succession): one more, on the heap.
  auto extra = std::make_unique<ButtonSlide>();
  extra->aim(std::move(button), dest_y, dir, step, after, order);
  owner.startRoutine(std::move(extra));
}

bool ButtonSlides::runningBefore(const engine::Button* button, unsigned long order) const {
  if (owner_ == nullptr) return false;
  for (const ButtonSlide& slide : kept_) {
    if (slide.order() < order && slide.button() == button && owner_->routineRunning(slide)) return true;
  }
  return false;
}

bool ButtonSlides::running() const {
  if (owner_ == nullptr) return false;
  for (const ButtonSlide& slide : kept_) {
    if (owner_->routineRunning(slide)) return true;
  }
  return false;
}
