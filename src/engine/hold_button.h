// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command_binding.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/input.h"

namespace engine {

class RingFill;

// A control that acts only when held: a press that stays on it for `hold_seconds` invokes its
// command, while `ring` fills to show how long is left. Lifting the finger or sliding it further
// than its press margin (its own size on each side: a parent's finger drifts while it waits)
// before then does nothing and empties the ring, so a tap never acts. Other fingers (a child
// touching the screen meanwhile) do not matter. After acting it waits for a new press.
class HoldButton : public Component {
 public:
  // How far, as a part of its width and height on each side, the holding finger may drift.
  static constexpr float PRESS_MARGIN = 1.0f;

  float hold_seconds = 1.5f;
  CommandBinding on_hold;
  Handle<RingFill> ring;

  // How far the current hold has come, 0 to 1 (0 when not held).
  float progress() const;

  bool handlesPointer() const override { return true; }
  void pointerPressed() override;
  void pointerDragged(bool inside) override;
  void pointerEnded() override { letGo(); }
  float pressMargin() const override { return PRESS_MARGIN; }
  bool showsPressed() const override { return holding_; }

 protected:
  void frameTick() override;

 private:
  void letGo();
  void showProgress();

  bool holding_ = false;
  int finger_ = Input::kNoFinger;
  double held_for_ = 0.0;
};

}  // namespace engine
