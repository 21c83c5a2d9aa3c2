// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/board_content.h"

#include <algorithm>

#include "content/song_catalog.h"

namespace {

// Builds the tile lists of a letter board and finds the tile a typed character stands for.
// boardContent asks the catalog which language plays for the stored value, fills each side from
// the catalog's own list or, where that is empty, from the pictures of a song, then trims both
// sides to kMaxTiles together. A tile's token is the part of its picture path after the last
// slash, and tileForKey matches on it, so the picture names decide which keys find a tile.
std::string tokenOf(const std::string& picture) {
  const std::size_t slash = picture.rfind('/');
  return slash == std::string::npos ? picture : picture.substr(slash + 1);
}

// The catalog's list of a side: each picture with the clip (under "sounds/") that says it.
std::vector<NameTile> tilesOfList(const std::vector<SongCatalog::Named>& list) {
  std::vector<NameTile> out;
  out.reserve(list.size());
  for (const SongCatalog::Named& n : list) out.push_back({tokenOf(n.picture), n.picture, "sounds/" + n.clip});
  return out;
}

// A language the catalog gives no board: the pictures of its songs, each once, in the order the
// song first shows them, with the clips its names would have.
std::vector<NameTile> tilesOfSong(const SongCatalog& catalog, const SongCatalog::Song& song,
                                  const std::string& code) {
  std::vector<NameTile> out;
  const std::vector<SongCatalog::Entry>* table = catalog.table(song.table);
  if (table == nullptr) return out;
  for (const SongCatalog::Entry& e : *table) {
    if (e.kind != SongCatalog::EntryKind::Picture) continue;
    // Compares whole picture paths, not tokens: two paths with the same ending stay two tiles, and
    // a key finds the first.
    const bool seen =
        std::any_of(out.begin(), out.end(), [&](const NameTile& t) { return t.picture == e.text; });
    if (seen) continue;
    const std::string token = tokenOf(e.text);
    out.push_back({token, e.text, "sounds/names/" + code + "/" + token});
  }
  return out;
}

}  // namespace

BoardContent boardContent(const SongCatalog& catalog, int stored_lang) {
  BoardContent board;
  const SongCatalog::Language* lang = catalog.played(stored_lang);
  if (lang == nullptr) return board;
  // Each side falls back on its own, so a language can list its letters and still take its numbers
  // from a song.
  board.letters = lang->board.letters.empty() ? tilesOfSong(catalog, lang->songs[0][0], lang->code)
                                              : tilesOfList(lang->board.letters);
  board.numbers = lang->board.numbers.empty() ? tilesOfSong(catalog, lang->songs[1][0], lang->code)
                                              : tilesOfList(lang->board.numbers);
  const std::size_t letters_kept = std::min(board.letters.size(), BoardContent::kMaxTiles);
  // Letters take their places first: 30 letters and 80 numbers keep 30 and 70, and left_out is 10.
  // letters_kept never exceeds kMaxTiles, so the unsigned subtraction cannot wrap.
  const std::size_t numbers_kept = std::min(board.numbers.size(), BoardContent::kMaxTiles - letters_kept);
  // Has to be counted before the resizes, which lose the full sizes.
  board.left_out = board.letters.size() - letters_kept + board.numbers.size() - numbers_kept;
  board.letters.resize(letters_kept);
  board.numbers.resize(numbers_kept);
  return board;
}

const NameTile* tileForKey(const BoardContent& board, char32_t typed) {
  std::string token;
  const std::vector<NameTile>* side = &board.letters;
  if (typed >= U'a' && typed <= U'z') typed = typed - U'a' + U'A';
  if (typed >= U'A' && typed <= U'Z') {
    token = std::string(1, static_cast<char>(typed));
  } else if (typed == U'\u00D1' || typed == U'\u00F1') {
    token = "NN";
  } else if (typed >= U'1' && typed <= U'9') {
    token = std::string(1, static_cast<char>(typed));
    side = &board.numbers;
  } else if (typed == U'0') {
    token = "10";
    side = &board.numbers;
  } else {
    return nullptr;
  }
  const auto found =
      std::find_if(side->begin(), side->end(), [&](const NameTile& t) { return t.token == token; });
  // Points into the board's own vector, so it holds only while that vector is unchanged.
  return found == side->end() ? nullptr : &*found;
}
