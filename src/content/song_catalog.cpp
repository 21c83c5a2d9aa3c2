// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/song_catalog.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <tuple>

#include "content/song_table.h"
#include "engine/file_limits.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/services.h"

namespace {

using nlohmann::json;

// Reads the song catalog, checks it and serves it to the rest of the game. parse() takes the
// tables first, then the languages whose songs name those tables, then the default language, which
// must be among them. Its helpers throw a Refusal at the first bad value; parse() turns that into
// an error text and leaves the caller's catalog untouched. choose() maps the stored settings to a
// song and its table. songCatalog() holds the catalog in use and reads it again when the loader or
// the file's stamp changes.
constexpr const char* kContents[2] = {"letters", "numbers"};
// The positions in these two arrays are the indices into a language's songs: "numbers" and "fast"
// fill songs[1][1]. choose() uses the same order, so a change here must be matched there.
constexpr const char* kSpeeds[2] = {"slow", "fast"};
// What every event entry's text begins with; any other text is a picture's path.
constexpr std::string_view kCodePrefix = "CODE:";

// Carries a finished message from whichever helper found the bad value up to parse(), the one
// place that catches it.
struct Refusal {
  std::string why;
};

// Fetches a required member of the given type, refusing an empty text as if it were missing. Empty
// lists and objects pass, so callers that need content check for it themselves. The result refers
// into `j` and is valid only as long as `j` is.
const json& member(const json& j, const char* key, json::value_t kind, const std::string& where) {
  auto it = j.find(key);
  const bool text = kind == json::value_t::string;
  if (it == j.end() || it->type() != kind || (text && it->get_ref<const std::string&>().empty())) {
    const char* what = text ? "a text" : kind == json::value_t::array ? "a list" : "an object";
    throw Refusal{where + " needs \"" + key + "\" (" + what + ")"};
  }
  return *it;
}

std::vector<SongCatalog::Entry> readTable(const std::string& name, const json& rows) {
  const std::string where = "table \"" + name + "\"";
  if (!rows.is_array() || rows.empty()) throw Refusal{where + " must be a non-empty list of [text, seconds]"};
  if (rows.size() > SongCatalog::kMaxTableEntries) {
    throw Refusal{where + " has " + std::to_string(rows.size()) + " entries; at most " +
                  std::to_string(SongCatalog::kMaxTableEntries) + " are allowed"};
  }
  // Entries and languages are counted from 1 in messages, as a parent reading the file counts.
  std::vector<SongCatalog::Entry> out;
  std::size_t bursts = 0;
  for (const json& row : rows) {
    if (!row.is_array() || row.size() != 2 || !row[0].is_string() || !row[1].is_number() ||
        row[0].get_ref<const std::string&>().empty()) {
      throw Refusal{where + ", entry " + std::to_string(out.size() + 1) + ": expected [text, seconds]"};
    }
    const double t = row[1].get<double>();
    // 0 is allowed and 3600 is not. Written as a negated range, the test would refuse a NaN too.
    if (!(t >= 0.0 && t < 3600.0)) {
      throw Refusal{where + ", entry " + std::to_string(out.size() + 1) +
                    ": the time must be 0 to 3600 seconds"};
    }
    // Times are the exact single-precision values the recordings were timed with; the file holds
    // the shortest decimals that convert back to them.
    SongCatalog::Entry entry{SongCatalog::EntryKind::Picture, row[0].get<std::string>(),
                             static_cast<float>(t)};
    // An unknown text with the event prefix is refused, because a misspelt event would otherwise
    // pass as a picture's path.
    if (entry.text.starts_with(kCodePrefix)) {
      if (entry.text == Data::CODE_CLEAR) {
        entry.kind = SongCatalog::EntryKind::Clear;
      } else if (entry.text == Data::CODE_NOTES) {
        entry.kind = SongCatalog::EntryKind::Notes;
      } else if (entry.text == Data::CODE_AVATAR) {
        entry.kind = SongCatalog::EntryKind::Avatar;
        // The count goes up before the comparison, so exactly kMaxBurstsPerTable of these entries
        // pass and the next one is refused. Each table has its own count.
        if (++bursts > SongCatalog::kMaxBurstsPerTable) {
          throw Refusal{where + ", entry " + std::to_string(out.size() + 1) + ": more than " +
                        std::to_string(SongCatalog::kMaxBurstsPerTable) + " " +
                        std::string(Data::CODE_AVATAR) + " entries (each bursts 75 particle copies)"};
        }
      } else {
        throw Refusal{where + ", entry " + std::to_string(out.size() + 1) + ": \"" + entry.text +
                      "\" is no event (" + std::string(Data::CODE_CLEAR) + ", " +
                      std::string(Data::CODE_NOTES) + " or " + std::string(Data::CODE_AVATAR) + ")"};
      }
    }
    out.push_back(std::move(entry));
  }
  return out;
}

std::string resourcePath(const json& j, const std::string& where) {
  // The type test must come first: get_ref throws the JSON library's own exception on anything but
  // a string, and parse() catches only Refusal.
  if (!j.is_string() || j.get_ref<const std::string&>().empty() ||
      !engine::Resources::isSafePath(j.get_ref<const std::string&>())) {
    throw Refusal{where + " must be a resource path inside the assets"};
  }
  return j.get<std::string>();
}

// "board": {"letters": [[picture, clip], ...], "numbers": [...]}, pictures of its kind.
SongCatalog::Board readBoard(const json& board, const std::string& named) {
  const std::string where = named + ": \"board\"";
  if (!board.is_object()) throw Refusal{where + " must be an object"};
  // Counted before any row is read, so a list of a million tiles costs nothing.
  std::size_t tiles = 0;
  // The limit holds for both sides together. A side that is absent or not a list adds nothing here
  // and is refused by member() below.
  for (const char* side : {"letters", "numbers"}) {
    if (auto it = board.find(side); it != board.end() && it->is_array()) tiles += it->size();
  }
  if (tiles > SongCatalog::kMaxBoardTiles) {
    throw Refusal{where + " lists " + std::to_string(tiles) + " tiles; at most " +
                  std::to_string(SongCatalog::kMaxBoardTiles) + " are allowed"};
  }
  SongCatalog::Board out;
  // `list` points into `out`, so each pass fills its own side of the result. Once a board is
  // given, both sides must be there and have at least one row.
  for (const auto& [side, folder, list] : {std::tuple{"letters", "images/letters/", &out.letters},
                                           std::tuple{"numbers", "images/numbers/", &out.numbers}}) {
    const json& rows = member(board, side, json::value_t::array, where);
    if (rows.empty()) throw Refusal{where + " \"" + side + "\" lists nothing"};
    for (const json& row : rows) {
      // The rows stored so far give the number: with two already in the list, a fault in the next
      // one is reported as entry 3.
      const std::string at = where + " \"" + side + "\", entry " + std::to_string(list->size() + 1);
      if (!row.is_array() || row.size() != 2) throw Refusal{at + ": expected [picture, clip]"};
      SongCatalog::Named named_entry{resourcePath(row[0], at + ": the picture"),
                                     resourcePath(row[1], at + ": the clip")};
      if (!named_entry.picture.starts_with(folder))
        throw Refusal{at + ": the picture must be under " + folder};
      list->push_back(std::move(named_entry));
    }
  }
  return out;
}

// Cuts a language tag down to its lower-case first part: "en-US" and "en_US.UTF-8" both become
// "en". The cast to unsigned char is needed because tolower is undefined for negative char values
// other than EOF.
std::string primarySubtag(std::string_view language) {
  std::string primary;
  for (char c : language) {
    if (c == '-' || c == '_' || c == '.' || c == '@') break;
    primary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return primary;
}

}  // namespace

bool SongCatalog::parse(const std::string& text, SongCatalog& out, std::string& error) {
  json j;
  if (!engine::parseJsonText(text, j, error)) return false;
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  SongCatalog catalog;
  try {
    for (const auto& [name, rows] : member(j, "tables", json::value_t::object, "the catalog").items()) {
      catalog.tables_.emplace(name, readTable(name, rows));
    }
    const json& languages = member(j, "languages", json::value_t::array, "the catalog");
    if (languages.empty()) throw Refusal{"the catalog lists no language"};
    for (const json& l : languages) {
      // Messages name the language by its position until its code has been read, and by its code
      // from then on.
      const std::string where = "language " + std::to_string(catalog.languages_.size() + 1);
      if (!l.is_object()) throw Refusal{where + " must be an object"};
      Language lang;
      lang.code = member(l, "code", json::value_t::string, where).get<std::string>();
      const std::string named = "language \"" + lang.code + "\"";
      if (!l.contains("stored") || !l["stored"].is_number_integer()) {
        throw Refusal{named + " needs \"stored\" (a whole number)"};
      }
      const auto stored = l["stored"].get<long long>();
      // Each stored value must equal the language's place in the list, so the third one has to say
      // 2. byStored() depends on this when it uses the value directly as an index.
      if (stored != static_cast<long long>(catalog.languages_.size())) {
        throw Refusal{named + ": \"stored\" must be " + std::to_string(catalog.languages_.size()) +
                      " (languages are listed by their stored values, from 0)"};
      }
      lang.stored = static_cast<int>(stored);
      for (const json& d : member(l, "device", json::value_t::array, named)) {
        if (!d.is_string()) throw Refusal{named + ": \"device\" lists texts"};
        // Shortened by the same function as the device's own language in storedForDevice(), so a
        // listed "pt-BR" also matches a device that reports "pt_PT".
        lang.device.push_back(primarySubtag(d.get<std::string>()));
      }
      lang.button = resourcePath(member(l, "button", json::value_t::string, named), named + ": \"button\"");
      const json& songs = member(l, "songs", json::value_t::object, named);
      // All four combinations of content and speed are required, so choose() finds a filled song
      // for any listed language.
      for (int c = 0; c < 2; ++c) {
        const json& content = member(songs, kContents[c], json::value_t::object, named + ": \"songs\"");
        for (int s = 0; s < 2; ++s) {
          const std::string song_where = named + ": songs \"" + kContents[c] + "\" \"" + kSpeeds[s] + "\"";
          const json& song = member(content, kSpeeds[s], json::value_t::object, song_where);
          Song& out_song = lang.songs[c][s];
          out_song.clip = resourcePath(member(song, "clip", json::value_t::string, song_where),
                                       song_where + ": \"clip\"");
          out_song.table = member(song, "table", json::value_t::string, song_where).get<std::string>();
          // Checked here so that the lookup in choose() finds a table for every song of a parsed
          // catalog.
          if (catalog.tables_.count(out_song.table) == 0) {
            throw Refusal{song_where + ": no table \"" + out_song.table + "\""};
          }
        }
      }
      // "said" and "board" may be left out and then keep their defaults, but one that is present
      // must be valid.
      if (l.contains("said")) lang.said = resourcePath(l["said"], named + ": \"said\"");
      if (l.contains("board")) lang.board = readBoard(l["board"], named);
      // This has to come before the push_back, or the language would find itself. Codes are
      // compared exactly, including case.
      if (catalog.byCode(lang.code) != nullptr) throw Refusal{named + " is listed twice"};
      catalog.languages_.push_back(std::move(lang));
    }
    const std::string fallback =
        member(j, "default_language", json::value_t::string, "the catalog").get<std::string>();
    const Language* d = catalog.byCode(fallback);
    if (d == nullptr) throw Refusal{"the default language \"" + fallback + "\" is not listed"};
    // Only the number is kept: `d` points into the local catalog, which is moved away below.
    catalog.default_stored_ = d->stored;
  } catch (const Refusal& r) {
    error = r.why;
    return false;
  }
  out = std::move(catalog);
  return true;
}

// A stored value outside the list, such as -1, plays the default language. Null comes back only
// when that is not listed either, as in an empty catalog.
const SongCatalog::Language* SongCatalog::played(int stored) const {
  const Language* lang = byStored(stored);
  return lang != nullptr ? lang : byStored(default_stored_);
}

const SongCatalog::Language* SongCatalog::byStored(int stored) const {
  // The negative case is tested before the cast, which would turn -1 into a huge index.
  if (stored < 0 || static_cast<std::size_t>(stored) >= languages_.size()) return nullptr;
  return &languages_[static_cast<std::size_t>(stored)];
}

const SongCatalog::Language* SongCatalog::byCode(std::string_view code) const {
  auto it = std::find_if(languages_.begin(), languages_.end(),
                         [code](const Language& l) { return l.code == code; });
  return it == languages_.end() ? nullptr : &*it;
}

int SongCatalog::storedForDevice(std::string_view device_language) const {
  const std::string primary = primarySubtag(device_language);
  // If two languages list the same device language, the one listed first wins.
  for (const Language& l : languages_) {
    if (std::find(l.device.begin(), l.device.end(), primary) != l.device.end()) return l.stored;
  }
  return default_stored_;
}

SongCatalog::Choice SongCatalog::choose(int lang, int content, int speed) const {
  const Language* l = played(lang);
  if (l == nullptr) return {};
  // The two settings treat odd values differently: any nonzero content means numbers, but only a
  // speed of exactly 1 means fast, so a speed of 2 plays the slow song.
  const Song& song = l->songs[content != 0 ? 1 : 0][speed == 1 ? 1 : 0];
  // Both pointers lead into this catalog and must not be used after it is gone.
  return {&song, table(song.table)};
}

const std::vector<SongCatalog::Entry>* SongCatalog::table(const std::string& name) const {
  auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : &it->second;
}

std::string SongCatalog::codesText() const {
  std::string text;
  for (std::size_t i = 0; i < languages_.size(); ++i) {
    // Three codes read "en, de or pt", two read "en or de", and an empty catalog gives an empty
    // text.
    if (i > 0) text += i + 1 == languages_.size() ? " or " : ", ";
    text += languages_[i].code;
  }
  return text;
}

bool loadSongCatalog(const engine::Resources& resources, SongCatalog& out, std::string& error) {
  const std::string file = resources.root() + "/" + SongCatalog::FILE;
  std::string text;
  const engine::FileStatus status = resources.read(SongCatalog::FILE, text);
  if (status != engine::FileStatus::Ok) {
    error = file + " " + engine::whyNotRead(status, engine::kMaxDataFileBytes);
    return false;
  }
  if (!SongCatalog::parse(text, out, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

std::string missingNameClip(const SongCatalog& catalog, const engine::Resources& resources) {
  const auto there = [&](const std::string& clip) {
    // With an error code the check does not throw on a file system error; such a file simply
    // counts as not there.
    std::error_code ec;
    return std::filesystem::is_regular_file(resources.resolve("sounds/" + clip, ".ogg"), ec);
  };
  // Files fetched when asked for are not at hand yet: only where the songs are, are the names.
  if (catalog.languages().empty() || !there(catalog.languages().front().songs[0][0].clip)) return "";
  std::string first;
  int more = 0;
  for (const SongCatalog::Language& l : catalog.languages()) {
    // Pointers avoid copying the names; they refer into `catalog`, which outlives the loop.
    std::vector<const std::string*> clips;
    if (!l.said.empty()) clips.push_back(&l.said);
    for (const auto* side : {&l.board.letters, &l.board.numbers}) {
      for (const SongCatalog::Named& n : *side) clips.push_back(&n.clip);
    }
    for (const std::string* clip : clips) {
      if (there(*clip)) continue;
      if (first.empty())
        first = "language \"" + l.code + "\": the clip \"" + *clip + "\" is missing";
      else
        ++more;
    }
  }
  // With three clips missing, the message names the first and adds "(and 2 more)". A clip that is
  // used in two places counts twice.
  if (more > 0) first += " (and " + std::to_string(more) + " more)";
  return first;
}

namespace {

// What tells one songs.json from another under the same name: its size and modification time
// (a file that is not there has none).
struct FileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const engine::Resources& resources) {
  FileStamp stamp;
  std::error_code ec;
  const std::filesystem::path file = resources.root() + "/" + SongCatalog::FILE;
  stamp.modified = std::filesystem::last_write_time(file, ec);
  // The size is asked for only after the time was read, since a successful second call would clear
  // the first one's error. If either fails, the stamp is the blank one of an absent file.
  if (!ec) stamp.size = std::filesystem::file_size(file, ec);
  return ec ? FileStamp() : stamp;
}

}  // namespace

namespace {
// The run's catalog, as read last, and the file it was read from.
struct CatalogCache {
  std::uint64_t loader = 0;
  FileStamp stamp;
  std::unique_ptr<SongCatalog> catalog;
  std::unique_ptr<SongCatalog> replaced;
};
}  // namespace

const SongCatalog& songCatalog() {
  // Read again when the loader changes (a new game, maybe of another folder) or the file does;
  // a rewritten file that cannot be read leaves the running game the songs it has. The catalog
  // replaced is kept until the next one, so what a caller took from it just before stays whole.
  CatalogCache& cache = engine::services().get<CatalogCache>();
  std::uint64_t& loader = cache.loader;
  FileStamp& stamp = cache.stamp;
  std::unique_ptr<SongCatalog>& catalog = cache.catalog;
  std::unique_ptr<SongCatalog>& replaced = cache.replaced;
  const engine::Resources& resources = engine::resources();
  const FileStamp now = stampOf(resources);
  // Every call stamps the file, but the catalog is parsed again only on a difference. With no
  // catalog yet, the first call always goes on to read.
  if (catalog && loader == resources.serial() && stamp == now) return *catalog;
  // Must be worked out before the next line overwrites the loader's serial.
  const bool same_game = catalog && loader == resources.serial();
  loader = resources.serial();
  // Stored before the outcome of the read is known, so a broken file is tried and logged once, not
  // on every call, until it changes again.
  stamp = now;
  auto read = std::make_unique<SongCatalog>();
  std::string error;
  if (!loadSongCatalog(resources, *read, error)) {
    if (same_game) {
      engine::log("songs: " + error + "; the songs read before play on");
      return *catalog;
    }
    // A game with no earlier songs of its own gets an empty catalog, which is cached like a good
    // one and for which choose() returns an empty Choice.
    engine::log("songs: " + error + "; there are no songs to play");
    *read = SongCatalog();
  }
  // A missing name costs only that name: its tile and key stay, silent, and every song plays.
  const std::string missing = missingNameClip(*read, resources);
  if (!missing.empty())
    engine::log("songs: " + resources.root() + "/" + SongCatalog::FILE + ": " + missing +
                "; those names stay silent");
  // The order matters: the old catalog moves aside before the new one takes its place. After
  // reading A, B and then C, B is kept and A is destroyed here, so a reference from an earlier
  // call survives one reload but not two.
  replaced = std::move(catalog);
  catalog = std::move(read);
  return *catalog;
}
