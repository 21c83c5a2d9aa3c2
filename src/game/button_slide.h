#pragma once

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/vec.h"

// A play button's place relative to its anchor (the screen edge it is anchored to), so a slide
// keeps to that edge when the screen changes shape; without a layout rectangle, its world
// position.
engine::Vec3 slidePosition(const engine::Button& b);
void setSlidePosition(engine::Button& b, engine::Vec3 p);

// A play button sliding up or down to a height, a fixed step each frame (the menu's buttons
// slide in when a song ends and out when one starts). The main screen keeps one per button and
// aims and starts it again for each slide, so starting a slide allocates nothing.
class ButtonSlide final : public engine::Routine {
 public:
  // The next run: `dir` +1 slides up to `dest_y`, -1 down to it, `step` design units a frame.
  void aim(engine::Handle<engine::Button> button, float dest_y, float dir, float step);
  engine::Wait resume() override;

 private:
  engine::Handle<engine::Button> button_;
  float dest_y_ = 0.0f;
  float dir_ = 1.0f;
  float step_ = 0.0f;
  bool started_ = false;
  bool has_position_ = false;
  engine::Vec3 pos_;
};
