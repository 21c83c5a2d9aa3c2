// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/song_table.h"

#include "engine/settings.h"
#include "util/stored_settings.h"

void Data::setup(const SongCatalog::Choice& chosen) {
  list_char.clear();
  list_time.clear();
  list_kind.clear();
  if (chosen.table != nullptr) {
    list_char.reserve(chosen.table->size());
    list_time.reserve(chosen.table->size());
    list_kind.reserve(chosen.table->size());
    for (const SongCatalog::Entry& entry : *chosen.table) {
      list_char.push_back(entry.text);
      list_time.push_back(entry.time);
      list_kind.push_back(entry.kind);
    }
  }
  char_idx_max = static_cast<int>(list_char.size());
}

void Data::setup() {
  const engine::Settings& settings = engine::settings();
  setup(songCatalog().choose(settings.getInt(stored_settings::KEY_LANG),
                             settings.getInt(stored_settings::KEY_CONTENT),
                             settings.getInt(stored_settings::KEY_SPEED)));
}
