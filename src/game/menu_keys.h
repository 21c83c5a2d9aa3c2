// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "engine/resources.h"
#include "game/board_content.h"

// Letters and digits typed in the menu: each asks for its letter or number of the language's
// board, to be shown in the box and said as a tile of the board is. In the browser its picture
// and name may still be on their way: the key's letter waits for them (the last key typed wins).
class MenuKeys {
 public:
  struct Letter {
    engine::SpritePtr picture;
    engine::AudioClipPtr clip;
  };

  // The keys typed this frame, in the language the stored value `stored_lang` plays; keys the
  // language has no letter or number for do nothing.
  void typed(const std::vector<char32_t>& keys, int stored_lang);
  // Drops a key waiting for its files (the menu has gone).
  void forget() { key_waiting_.reset(); }
  // The waiting key's picture and name once its files are there; it then waits no more. Nothing
  // while they are on their way, nor for a picture that cannot be loaded (the loader has said
  // which): that shows nothing rather than an empty box.
  std::optional<Letter> take();

 private:
  std::optional<NameTile> key_waiting_;
};
