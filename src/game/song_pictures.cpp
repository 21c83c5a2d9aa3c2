// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/song_pictures.h"

#include "engine/engine.h"
#include "engine/log.h"

// Keeps one sprite slot and one waiting flag per table entry, both indexed like the table. begin()
// loads the pictures already here and flags the rest; approach() then settles a flagged entry as
// its time nears, by loading it, holding the game or giving up. Run begin() before reading
// pictures with at(), which does not check its index.
void SongPictures::begin(const Data& data) {
  const auto count = data.entries.size();
  sprites_.assign(count, nullptr);
  waiting_.assign(count, false);
  told_unavailable_ = false;
  for (std::size_t i = 0; i < count; ++i) {
    const SongCatalog::Entry& entry = data.entries[i];
    if (entry.kind != SongCatalog::EntryKind::Picture) continue;
    // Asking where a picture stands asks the port for it, in table order: the first due first.
    if (engine::resources().availability(entry.text, ".png") == engine::Availability::Here) {
      load(entry.text, i);
    } else {
      waiting_[i] = true;
    }
  }
  // However many of its pictures are missing (each then shows an empty box), one line says them.
  lost_.say("song: ", "picture", "");
}

bool SongPictures::approach(const Data& data, int next, float song_time) {
  const auto i = static_cast<std::size_t>(next);
  // A negative `next` becomes a huge index and stops here too. For an entry due at 12.0 s, nothing
  // is asked before 11.7 s.
  if (i >= waiting_.size() || !waiting_[i] || song_time < data.entries[i].time - LOOK_AHEAD_SECONDS)
    return false;
  const std::string& path = data.entries[i].text;
  switch (engine::resources().availability(path, ".png")) {
    case engine::Availability::Here:
      load(path, i);
      lost_.say("song: ", "picture", "");
      break;
    case engine::Availability::Coming:
      // The flag stays set, so later ticks ask again; from 11.9 s in that example the game is
      // held.
      if (song_time < data.entries[i].time - HOLD_SECONDS) return false;
      engine::Engine::current().holdFor(path, ".png");
      return true;
    case engine::Availability::Unavailable:
      waiting_[i] = false;
      if (!told_unavailable_) {
        told_unavailable_ = true;
        engine::log("song: \"" + path +
                    "\" cannot be fetched now; its letter box stays empty, and the song goes on");
      }
      break;
  }
  return false;
}

void SongPictures::load(const std::string& path, std::size_t index) {
  std::string why;
  sprites_[index] = engine::resources().loadSprite(path, why);
  // Cleared even if loading failed, so a bad file is not tried again every tick.
  waiting_[index] = false;
  lost_.add(why);
}

void SongPictures::clear() {
  sprites_.clear();
  waiting_.clear();
}
