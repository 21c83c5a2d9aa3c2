/*
 * Rebuilds the playback lists from the catalog table that the stored settings select. Text and
 * time share an index, so both lists must grow together.
 */
#include "content/data.h"

#include "content/song_catalog.h"
#include "content/stored_settings.h"
#include "engine/settings.h"

void Data::setup() {
  list_char.clear();
  list_time.clear();

  const engine::Settings& settings = engine::settings();
  const SongCatalog& catalog = songCatalog();
  const SongCatalog::Song* song = catalog.choose(settings.getInt(stored_settings::KEY_LANG),
                                                 settings.getInt(stored_settings::KEY_CONTENT),
                                                 settings.getInt(stored_settings::KEY_SPEED));
  // Without a song or a table both lists stay empty, which makes the count below 0 and drops the
  // previous song's entries.
  if (const auto* table = song ? catalog.table(song->table) : nullptr) {
    list_char.reserve(table->size());
    list_time.reserve(table->size());
    for (const SongCatalog::Entry& entry : *table) {
      list_char.push_back(entry.text);
      list_time.push_back(entry.time);
    }
  }
  char_idx_max = static_cast<int>(list_char.size());
}
