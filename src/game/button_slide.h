// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

#include "engine/button.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/vec.h"

// A play button's place relative to its anchor (the screen edge it is anchored to), so a slide
// keeps to that edge when the screen changes shape; without a layout rectangle, its world
// position.
engine::Vec3 slidePosition(const engine::Button& b);
void setSlidePosition(engine::Button& b, engine::Vec3 p);

class ButtonSlides;

// A play button sliding up or down to a height, a fixed step each frame (the menu's buttons
// slide in when a song ends and out when one starts). It works on its own copy of the height,
// read when it first moves.
class ButtonSlide final : public engine::Routine {
 public:
  // The next run: `dir` +1 slides up to `dest_y`, -1 down to it, `step` design units a frame.
  // With `after`, it first waits until the slides of the button that `after` started before it
  // have ended. `order` tells the slides of one ButtonSlides apart by when they started.
  void aim(engine::Handle<engine::Button> button, float dest_y, float dir, float step,
           const ButtonSlides* after = nullptr, unsigned long order = 0);
  engine::Wait resume() override;
  const engine::Button* button() const { return button_.get(); }
  unsigned long order() const { return order_; }

 private:
  engine::Handle<engine::Button> button_;
  float dest_y_ = 0.0f;
  float dir_ = 1.0f;
  float step_ = 0.0f;
  const ButtonSlides* after_ = nullptr;
  unsigned long order_ = 0;
  bool started_ = false;
  bool has_position_ = false;
  engine::Vec3 pos_;
};

// The play buttons' slides. A slide is never cancelled: each start takes a slide that is not
// running, so one already under way runs on beside it, even on the same button. Kept here, so
// that starting one allocates nothing (unless more than kKept run at once).
class ButtonSlides {
 public:
  static constexpr std::size_t kKept = 6;

  // Starts a slide on `owner`. With `after_running`, the slide first waits for the slides of
  // that button already running to end.
  void start(engine::Component& owner, engine::Handle<engine::Button> button, float dest_y, float dir,
             float step, bool after_running = false);
  // Whether a slide of `button` started before the one of `order` runs on the owner now.
  bool runningBefore(const engine::Button* button, unsigned long order) const;
  // Whether any slide runs on the owner now.
  bool running() const;

 private:
  std::array<ButtonSlide, kKept> kept_;
  const engine::Component* owner_ = nullptr;
  unsigned long started_ = 0;
};
