// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/button.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {
namespace {
// Runs the command bound to a control, on an accepted click for a button and on the press itself
// for a trigger; without a binding nothing is run or reported.
void report(const Component& control, const CommandBinding& binding) {
  if (EngineObserver* o = Engine::current().observer()) o->commandInvoked(control.object(), binding.command);
}
}  // namespace

void Button::click() {
  if (!interactable || !on_click.bound()) return;
  // Reported before the call, so the observer hears of this command before anything it sets off.
  report(*this, on_click);
  on_click();
}

void PressTrigger::press() {
  if (!on_press.bound()) return;
  report(*this, on_press);
  on_press();
}

}  // namespace engine

REGISTER_COMPONENT(engine::Button, engine::field("interactable", &engine::Button::interactable),
                   engine::field("on_click", &engine::Button::on_click));
REGISTER_COMPONENT(engine::PressTrigger, engine::field("on_press", &engine::PressTrigger::on_press));
