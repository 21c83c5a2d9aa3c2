// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/song_catalog.h"

// The timing table of the song about to play: which letter or number sprite, or which event
// code, is due at which second of the song's audio, and what each entry is. setup() fills it
// with the table of the song the catalog chose.
class Data {
 public:
  // Entry texts that start with "CODE:" are events; every other text is a sprite path.
  static constexpr std::string_view CODE_CLEAR = "CODE:CLEAR";
  static constexpr std::string_view CODE_NOTES = "CODE:NOTES";
  static constexpr std::string_view CODE_AVATAR = "CODE:AVATAR";

  int char_idx_max = 0;
  std::vector<std::string> list_char;
  std::vector<float> list_time;
  // What entry i is, as the catalog read it: a picture, or which event.
  std::vector<SongCatalog::EntryKind> list_kind;

  // Replaces the lists with the chosen song's table and sets char_idx_max to its entry count
  // (0 when nothing was chosen).
  void setup(const SongCatalog::Choice& chosen);
  // The same for the song that the stored "lang", "content" and "speed" choose, read afresh on
  // every call.
  void setup();
};
