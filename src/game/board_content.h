// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class SongCatalog;

// What the letter board and the keyboard offer in one language: every letter of its alphabet
// in the order its song sings them, and the numbers 1 to 10, each a picture and the clip that
// says its name in the language's voice.
struct NameTile {
  std::string token;    // what the picture path ends in: "A", "CH", "NN" (Ñ), "10"
  std::string picture;  // "images/letters/A"
  std::string clip;     // "sounds/names/en/A"
};

struct BoardContent {
  // The most tiles of both sides together: more would be too small to touch, and each one is a
  // picture and a clip held while the board shows.
  static constexpr std::size_t kMaxTiles = 100;
  std::vector<NameTile> letters;
  std::vector<NameTile> numbers;
  // The pictures past kMaxTiles that a language without a board of its own would have had.
  std::size_t left_out = 0;
};

// The board of the language stored as `stored_lang`; a value the catalog does not list gives the
// default language's board, whose songs play for it. A board the catalog lists has at most
// kMaxTiles tiles (it refuses more); one made from a language's songs keeps the first kMaxTiles.
BoardContent boardContent(const SongCatalog& catalog, int stored_lang);

// The tile a typed character stands for: a letter key its letter ("a" and "A" the A, "ñ" the Ñ),
// a digit its number ("0" the 10). Null when the language has no such tile or the character is
// neither.
const NameTile* tileForKey(const BoardContent& board, char32_t typed);
