// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command_binding.h"
#include "engine/component.h"

namespace engine {

// A control that invokes its command when a press that began on it is released within its press
// margin (half its size around it, so a finger that drifts a little while a child presses still
// counts), while it is interactable. It shows that it is pressed as long as the finger stays
// within the margin. A non-interactable button still takes the press, so nothing under it does.
class Button : public Component {
 public:
  // How far, as a part of its width and height on each side, a press may drift and still count.
  static constexpr float PRESS_MARGIN = 0.5f;

  bool interactable = true;
  CommandBinding on_click;

  void click();  // what a release over the button does

  bool handlesPointer() const override { return true; }
  void pointerPressed() override { pressed_ = true; }
  void pointerDragged(bool inside) override { pressed_ = inside; }
  void pointerClicked() override { click(); }
  void pointerEnded() override { pressed_ = false; }
  float pressMargin() const override { return PRESS_MARGIN; }
  bool showsPressed() const override { return pressed_ && interactable; }

 private:
  bool pressed_ = false;
};

// A control that invokes its command as soon as a press lands on it.
class PressTrigger : public Component {
 public:
  CommandBinding on_press;

  void press();

  bool handlesPointer() const override { return true; }
  void pointerPressed() override { press(); }
};

}  // namespace engine
