// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/resources.h"

// The menu's two settings buttons: a press steps the stored speed or language, the button shows
// the new choice, and the choice is heard (the speed's jingle, or the language's own name said
// in that language), so a child who cannot read knows what changed.
class SettingsButtons {
 public:
  // The scene's buttons, pictures and sounds.
  struct Parts {
    engine::Handle<engine::Button> button_speed;
    engine::Handle<engine::Button> button_language;
    engine::SpritePtr image_button_speed_slow;
    engine::SpritePtr image_button_speed_fast;
    engine::Handle<engine::AudioSource> audio_source_setting;
    engine::AudioClipPtr sound_speed_slow;
    engine::AudioClipPtr sound_speed_fast;
  };

  void attach(const Parts& parts) { parts_ = parts; }

  void changeSpeed();
  void changeLanguage();
  // Shows the stored speed and language on the buttons: fast for any stored speed but 0, and the
  // picture of the language the stored value plays.
  void refreshMe();
  // Steps the value stored under `in_key` among its choices (as many languages as the catalog
  // lists; two speeds or contents).
  static void incKey(const std::string& in_key);

 private:
  void sayChoice(engine::AudioClipPtr clip);

  Parts parts_;
};
