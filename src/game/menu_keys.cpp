// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/menu_keys.h"

#include "content/song_catalog.h"

// Keeps one tile at a time, the last typed key the board knows, and gives it out once its picture
// and sound are both ready, so take() is meant to be called again until then.
void MenuKeys::typed(const std::vector<char32_t>& keys, int stored_lang) {
  if (keys.empty()) return;
  const BoardContent board = boardContent(songCatalog(), stored_lang);
  for (char32_t c : keys) {
    if (const NameTile* t = tileForKey(board, c)) key_waiting_ = *t;
  }
}

std::optional<MenuKeys::Letter> MenuKeys::take() {
  if (!key_waiting_) return std::nullopt;
  engine::Resources& res = engine::resources();
  // Both files are asked about on every call, even when the first is not ready.
  const bool picture_ready = res.ready(key_waiting_->picture, ".png");
  if (!res.ready(key_waiting_->clip, ".ogg") || !picture_ready) return std::nullopt;
  const NameTile tile = *key_waiting_;
  // Cleared before loading, so a picture that fails is not tried again.
  key_waiting_.reset();
  engine::SpritePtr picture = res.loadSprite(tile.picture);
  if (!picture) return std::nullopt;
  return Letter{std::move(picture), res.loadAudio(tile.clip)};
}
