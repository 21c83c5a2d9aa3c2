// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/settings_buttons.h"

#include "content/song_catalog.h"
#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/settings.h"
#include "game/settings_startup.h"
#include "util/stored_settings.h"

namespace {

// Steps a stored setting, then shows and speaks the result. Each press runs in a fixed order:
// incKey() writes the new value, refreshMe() reads it back for the pictures, and sayChoice() plays
// a clip picked from that same stored value. The store is the only record of the choice, so
// refreshMe() can also be called alone to bring the buttons up to date.
void setButtonPicture(const engine::Handle<engine::Button>& b, const engine::SpritePtr& sprite) {
  if (engine::Button* button = b.get()) {
    if (auto* image = button->object().getComponent<engine::Image>()) image->setSprite(sprite);
  }
}

}  // namespace

void SettingsButtons::incKey(const std::string& in_key) {
  using namespace stored_settings;
  const int languages = static_cast<int>(songCatalog().languages().size());
  // A key that is neither the language nor the content is stepped within the speed's range.
  const int choices = in_key == KEY_LANG ? languages : (in_key == KEY_CONTENT ? CONTENT_MAX : SPEED_MAX);
  engine::Settings& stored = engine::settings();
  stored.setInt(in_key, nextChoice(stored.getInt(in_key), choices));
}

void SettingsButtons::changeSpeed() {
  incKey(stored_settings::KEY_SPEED);
  refreshMe();
  // A child who cannot read hears which speed it is now: the hare's run or the tortoise's plod.
  sayChoice(engine::settings().getInt(stored_settings::KEY_SPEED) != 0 ? parts_.sound_speed_fast
                                                                       : parts_.sound_speed_slow);
}

void SettingsButtons::changeLanguage() {
  incKey(stored_settings::KEY_LANG);
  refreshMe();
  // The new language says its own name; a language without such a clip changes silently.
  const SongCatalog::Language* lang =
      songCatalog().played(engine::settings().getInt(stored_settings::KEY_LANG));
  // The picture has already changed here, so a missing name costs only the sound.
  if (lang != nullptr && !lang->said.empty())
    sayChoice(engine::resources().loadAudio("sounds/" + lang->said));
}

void SettingsButtons::refreshMe() {
  const engine::Settings& stored = engine::settings();
  setButtonPicture(parts_.button_speed, stored.getInt(stored_settings::KEY_SPEED) != 0
                                            ? parts_.image_button_speed_fast
                                            : parts_.image_button_speed_slow);
  // The language's own picture from the catalog.
  if (const SongCatalog::Language* lang = songCatalog().played(stored.getInt(stored_settings::KEY_LANG)))
    setButtonPicture(parts_.button_language, engine::resources().loadSprite(lang->button));
}

// One source serves both buttons, so a new choice takes the place of the clip before it. With no
// clip the source is left untouched, and whatever it was playing goes on.
void SettingsButtons::sayChoice(engine::AudioClipPtr clip) {
  engine::AudioSource* source = parts_.audio_source_setting.get();
  if (source == nullptr || !clip) return;
  source->clip = std::move(clip);
  source->play();
}
