// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/microphone_button.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/settings.h"

namespace {

engine::Microphone* platformMicrophone() { return engine::Engine::current().platform().microphone(); }

}  // namespace

void MicrophoneButton::awake() {
  // The choice stays from the last time: the microphone is asked for again.
  if (engine::settings().getInt(KEY_LISTEN) == 1) turnOn();
  showChoice();
}

void MicrophoneButton::toggle() {
  if (engine::settings().getInt(KEY_LISTEN) == 1) {
    turnOff();
  } else {
    turnOn();
  }
  showChoice();
}

bool MicrophoneButton::listening() const {
  const engine::Microphone* mic = platformMicrophone();
  return engine::settings().getInt(KEY_LISTEN) == 1 && mic != nullptr &&
         mic->state() == engine::MicrophoneState::Listening;
}

void MicrophoneButton::turnOn() {
  engine::Microphone* mic = platformMicrophone();
  if (mic == nullptr) {
    engine::log("microphone: this device has none; the game plays without listening");
    engine::settings().setInt(KEY_LISTEN, 0);
    return;
  }
  engine::settings().setInt(KEY_LISTEN, 1);
  mic->open();
}

void MicrophoneButton::turnOff() {
  engine::settings().setInt(KEY_LISTEN, 0);
  if (engine::Microphone* mic = platformMicrophone()) mic->close();
}

void MicrophoneButton::frameTick() {
  // A refusal may come later (a browser's prompt answered): then the choice goes back to off.
  engine::Microphone* mic = platformMicrophone();
  if (mic != nullptr &&
      (mic->state() == engine::MicrophoneState::Refused ||
       mic->state() == engine::MicrophoneState::Missing) &&
      engine::settings().getInt(KEY_LISTEN) == 1) {
    const std::string why = mic->problem();
    engine::log("microphone: " + (why.empty() ? std::string("not to be had") : why) +
                "; the game plays without listening");
    engine::settings().setInt(KEY_LISTEN, 0);
  }
  engine::Image* image = button.get();
  const engine::Button* with = shown_with.get();
  if (image != nullptr && with != nullptr && image->object().activeSelf() != with->object().activeSelf())
    image->object().setActive(with->object().activeSelf());
  // The stored choice is read again only once the settings have changed.
  const engine::Settings& stored = engine::settings();
  if (picture_set_ && &stored == shown_from_ && stored.revision() == shown_revision_) return;
  showChoice();
}

void MicrophoneButton::showChoice() {
  engine::Image* image = button.get();
  if (image == nullptr) return;
  // On as soon as it is chosen, while the platform still asks: a refusal turns it off.
  const engine::Settings& stored = engine::settings();
  shown_from_ = &stored;
  shown_revision_ = stored.revision();
  const bool on = stored.getInt(KEY_LISTEN) == 1;
  if (picture_set_ && on == shown_on_) return;
  image->setSprite(on ? sprite_on : sprite_off);
  shown_on_ = on;
  picture_set_ = true;
}

REGISTER_COMPONENT(MicrophoneButton, engine::field("button", &MicrophoneButton::button),
                   engine::field("shown_with", &MicrophoneButton::shown_with),
                   engine::field("sprite_on", &MicrophoneButton::sprite_on),
                   engine::field("sprite_off", &MicrophoneButton::sprite_off),
                   engine::command("toggle", &MicrophoneButton::toggle));
