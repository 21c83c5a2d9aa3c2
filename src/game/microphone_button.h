// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/button.h"
#include "engine/component.h"
#include "engine/graphic.h"
#include "engine/handle.h"
#include "engine/microphone.h"
#include "engine/resources.h"
#include "engine/settings.h"
#include "util/stored_settings.h"

// The grown-up's switch for singing along: a small button without text, shown with the menu's
// settings buttons, that turns listening on or off when held for a moment (its HoldButton
// calls toggle; a child's tap does nothing). Turning it on asks the platform for the
// microphone; refused or missing, the button shows it is off, one line says why, and the game
// plays as without it. The choice is stored ("listen") and asked for again at the next start.
class MicrophoneButton : public engine::Component {
 public:
  static inline const std::string KEY_LISTEN = stored_settings::KEY_LISTEN;

  // Set in the scene: the button's own object (shown while `shown_with` is), its picture, and
  // the pictures of on and off.
  engine::Handle<engine::Image> button;
  engine::Handle<engine::Button> shown_with;
  engine::SpritePtr sprite_on;
  engine::SpritePtr sprite_off;

  // The held button's command: listening on if it was off, off if it was on.
  void toggle();
  // Whether the choice is on and the platform listens.
  bool listening() const;

 protected:
  void awake() override;
  void frameTick() override;

 private:
  void turnOn();
  void turnOff();
  void showChoice();

  bool shown_on_ = false;
  bool picture_set_ = false;
  const engine::Settings* shown_from_ = nullptr;  // the settings the shown choice was read from
  long shown_revision_ = -1;                      // and their revision then
};
