// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

// The songs of the game, from the catalog file assets/songs.json: the languages with their
// codes, stored values, device languages and button pictures, and for letters and numbers at
// each speed the song's clip and its entry-time table. Adding a language is its catalog entry,
// its recordings and its button picture.
class SongCatalog {
 public:
  static constexpr const char* FILE = "songs.json";
  // Bounds of a table, far past any song's (at most 93 entries, one burst): every entry is
  // looked at as the song loads, and each burst makes 75 particle copies.
  static constexpr std::size_t kMaxTableEntries = 1000;
  static constexpr std::size_t kMaxBurstsPerTable = 8;
  // The most tiles a language's "board" lists, letters and numbers together.
  static constexpr std::size_t kMaxBoardTiles = 100;

  // What a table entry is: a picture to show in the letter box, or which of the three events.
  enum class EntryKind { Picture, Clear, Notes, Avatar };
  struct Entry {
    EntryKind kind = EntryKind::Picture;
    std::string text;   // the picture's resource path, or the event's code ("CODE:NOTES")
    float time = 0.0f;  // seconds of the song's playback at which it is due
  };
  struct Song {
    std::string clip;   // under "sounds/"
    std::string table;  // a key of tables()
  };
  // A chosen song with its entry table (both null when the catalog has no song).
  struct Choice {
    const Song* song = nullptr;
    const std::vector<Entry>* table = nullptr;
  };
  // A letter or number of the board: its picture and the clip (under "sounds/") saying its name.
  struct Named {
    std::string picture;
    std::string clip;
  };
  struct Board {
    std::vector<Named> letters;  // the alphabet as its song sings it
    std::vector<Named> numbers;  // 1 to 10
  };
  struct Language {
    std::string code;                 // "en": what --language takes
    int stored = 0;                   // the stored "lang" value that chooses it
    std::vector<std::string> device;  // primary language subtags that choose it on a first start
    std::string button;               // the language button's picture
    Song songs[2][2];                 // [content: letters, numbers][speed: slow, fast]
    std::string said;                 // the clip (under "sounds/") saying its name; empty if none
    Board board;                      // empty if the catalog lists none
  };

  // Parses catalog text; false with what is wrong in `error`.
  static bool parse(const std::string& text, SongCatalog& out, std::string& error);

  // By stored value: languages()[i].stored == i.
  const std::vector<Language>& languages() const { return languages_; }
  const Language* byStored(int stored) const;
  // The language a stored value plays: its own, or the default one for a value not listed (null
  // only for a catalog without languages).
  const Language* played(int stored) const;
  const Language* byCode(std::string_view code) const;
  // The stored value of the language that plays when no other is chosen.
  int defaultLanguage() const { return default_stored_; }
  // The stored value of the language a device language ("es-MX", "de_DE.UTF-8") chooses: the
  // one listing its primary subtag, else the default language.
  int storedForDevice(std::string_view device_language) const;
  // The song that stored values choose, and its table: a language not in the catalog plays the
  // default one, a content other than letters (0) the numbers, a speed other than fast (1) the
  // slow song.
  Choice choose(int lang, int content, int speed) const;
  const std::vector<Entry>* table(const std::string& name) const;
  // "en, es or de", for messages.
  std::string codesText() const;

 private:
  std::vector<Language> languages_;
  std::map<std::string, std::vector<Entry>, std::less<>> tables_;
  int default_stored_ = 0;
};

// Reads songs.json under the loader's root; false with the file and what is wrong in `error`.
bool loadSongCatalog(const engine::Resources& resources, SongCatalog& out, std::string& error);

// The first clip of a language's name or board that is not where the catalog's songs are, with
// how many more are missing, as a message; empty when all are there (or when the songs
// themselves are not at hand, fetched when asked for, so that nothing can be told yet). The
// game says it once when it reads its catalog and plays on: those names are silent.
std::string missingNameClip(const SongCatalog& catalog, const engine::Resources& resources);

// The catalog of the running game's assets, read again when the resource loader (each engine has
// its own) or the file's size or modification time changes. A catalog that cannot be read is
// logged once and gives an empty one; a rewrite that cannot be read keeps the one in use.
const SongCatalog& songCatalog();
