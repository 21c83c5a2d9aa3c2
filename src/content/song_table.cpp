// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/song_table.h"

#include "engine/settings.h"
#include "util/stored_settings.h"

// Copies the chosen song's entries into this object; a null table leaves none and a count of 0.
// The overload without arguments looks the choice up from the stored settings and hands it over.
void Data::setup(const SongCatalog::Choice& chosen) {
  entries.clear();
  if (chosen.table != nullptr) entries.assign(chosen.table->begin(), chosen.table->end());
  char_idx_max = static_cast<int>(entries.size());
}

void Data::setup() {
  const engine::Settings& settings = engine::settings();
  setup(songCatalog().choose(settings.getInt(stored_settings::KEY_LANG),
                             settings.getInt(stored_settings::KEY_CONTENT),
                             settings.getInt(stored_settings::KEY_SPEED)));
}
