#pragma once

#include "engine/command_binding.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class RingFill;

// A control that acts only when held: a press that stays on it for `hold_seconds` invokes its
// command, while `ring` fills to show how long is left. Lifting the finger or sliding it off
// before then does nothing and empties the ring, so a tap never acts. After acting it waits for
// a new press.
class HoldButton : public Component {
 public:
  float hold_seconds = 1.5f;
  CommandBinding on_hold;
  Handle<RingFill> ring;

  // How far the current hold has come, 0 to 1 (0 when not held).
  float progress() const;

  bool handlesPointer() const override { return true; }
  void pointerPressed() override;

 protected:
  void frameTick() override;

 private:
  void letGo();
  void showProgress();

  bool holding_ = false;
  double held_for_ = 0.0;
};

}  // namespace engine
