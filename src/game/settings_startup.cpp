// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/settings_startup.h"

#include "util/stored_settings.h"

// Empties the store on a version change and then fills the gaps; the wipe has to come first, or it
// would take the new defaults with it.
void settingsStartup(engine::Settings& stored, const SongCatalog& catalog, const std::string& version,
                     std::string_view device_language) {
  using namespace stored_settings;
  if (!stored.hasKey(KEY_VERSION) || stored.getString(KEY_VERSION) != version) {
    stored.deleteAll();
    stored.setString(KEY_VERSION, version);
  }
  if (!stored.hasKey(KEY_LANG)) stored.setInt(KEY_LANG, catalog.storedForDevice(device_language));
  if (!stored.hasKey(KEY_SPEED)) stored.setInt(KEY_SPEED, SPEED_SLOW);
  if (!stored.hasKey(KEY_CONTENT)) stored.setInt(KEY_CONTENT, CONTENT_ABC);
  if (!stored.hasKey(KEY_PLAYNUM)) stored.setInt(KEY_PLAYNUM, 0);
}

// With three choices, 1 gives 2, while 2 and 7 both give 0.
int nextChoice(int current, int choices) { return current >= 0 && current < choices - 1 ? current + 1 : 0; }
