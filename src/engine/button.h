#pragma once

#include "engine/command_binding.h"
#include "engine/component.h"

namespace engine {

// A control that invokes its command when a press that began on it is released over it, while
// it is interactable. A non-interactable button still takes the press, so nothing under it does.
class Button : public Component {
 public:
  bool interactable = true;
  CommandBinding on_click;

  void click();  // what a release over the button does

  bool handlesPointer() const override { return true; }
  void pointerClicked() override { click(); }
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
