// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "content/song_table.h"
#include "engine/resources.h"
#include "game/failed_files.h"

// The pictures of the song that plays, one for each entry of its table (null for events). On a
// port that fetches files apart (the browser) a song starts as soon as its own sound is here:
// the pictures that are here then are loaded at once and the others asked for, in the order
// they are due, and each is loaded as its entry draws near. One still on its way when its entry
// is about to show holds the game (sound and all) until it comes, so a letter never shows late
// against the song; one that cannot be fetched (the network gone) leaves its box empty, and the
// song goes on.
class SongPictures {
 public:
  // How long before its entry a picture not loaded yet is looked for, and how long before it
  // the game is held when the picture is still on its way (a pause between two names).
  static constexpr float LOOK_AHEAD_SECONDS = 0.3f;
  static constexpr float HOLD_SECONDS = 0.1f;

  // Loads what is here of the table's pictures, and asks for the rest.
  void begin(const Data& data);
  // Each tick of the song before entry `next` shows: its picture is loaded once here, or the
  // game held for it when its entry is about to show (true: the entry waits).
  bool approach(const Data& data, int next, float song_time);
  // The picture of entry `index` (null for an event, or a picture that could not be had).
  const engine::SpritePtr& at(int index) const { return sprites_[static_cast<std::size_t>(index)]; }
  void clear();

 private:
  void load(const std::string& path, std::size_t index);

  std::vector<engine::SpritePtr> sprites_;
  std::vector<bool> waiting_;  // a picture entry not loaded yet
  FailedFiles lost_;
  bool told_unavailable_ = false;
};
