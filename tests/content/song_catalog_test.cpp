// SPDX-License-Identifier: GPL-3.0-or-later
// The song catalog file: what it gives the game, and the mistakes it refuses with one message.
#include "content/song_catalog.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources.h"
#include "platform/headless/headless_platform.h"
#include "support/asset_copy.h"
#include "support/log_capture.h"

namespace {

// A catalog of one language; `language` and `tables` replace its parts.
std::string catalog(
    const std::string& language = R"("code": "en", "stored": 0, "device": ["en"], "button": "b")",
    const std::string& tables = R"({"t": [["images/letters/A", 1.5], ["CODE:NOTES", 2]]})",
    const std::string& fallback = "en") {
  // The four clips have different names, so a test can tell from the clip alone which contents and
  // speed were chosen. All four songs share table "t", so a replacement for `tables` must define
  // it unless its absence is the point.
  const std::string songs =
      R"("songs": {"letters": {"slow": {"clip": "a", "table": "t"}, "fast": {"clip": "b", "table": "t"}},
                                         "numbers": {"slow": {"clip": "c", "table": "t"}, "fast": {"clip": "d", "table": "t"}}})";
  // `language` is pasted in as bare members, without braces or a trailing comma, because the brace
  // before it and the songs after it are added here.
  return R"({"default_language": ")" + fallback + R"(", "tables": )" + tables + R"(, "languages": [{)" +
         language + ", " + songs + "}]}";
}

// A table "t" of `n` copies of one entry.
std::string table(std::size_t n, const std::string& entry) {
  std::string rows;
  // `entry` goes in as raw JSON, so the caller supplies its brackets and quotes. With n = 0 the
  // list would be empty.
  for (std::size_t i = 0; i < n; ++i) rows += (i == 0 ? "" : ", ") + entry;
  return R"({"t": [)" + rows + "]}";
}

TEST(SongCatalogTest, ChoosesSongsByStoredValuesWithTheDefaultForTheRest) {
  SongCatalog c;
  std::string error;
  ASSERT_TRUE(SongCatalog::parse(catalog(), c, error)) << error;
  // The arguments are the stored language, contents and speed. Contents 0 means letters and speed
  // 1 means fast; as the checks below show, other values fall to numbers and slow.
  EXPECT_EQ(c.choose(0, 0, 0).song->clip, "a");
  EXPECT_EQ(c.choose(0, 0, 1).song->clip, "b");
  EXPECT_EQ(c.choose(0, 1, 0).song->clip, "c");
  EXPECT_EQ(c.choose(7, 5, 2).song->clip, "c")
      << "unknown language: the default; other contents: numbers; speeds: slow";
  EXPECT_EQ(c.choose(-1, -1, -1).song->clip, "c");
  // Compares pointers, not contents: the choice refers to the catalog's own table rather than to a
  // copy, so the catalog has to outlive it.
  EXPECT_EQ(c.choose(0, 0, 0).table, c.table("t")) << "the song comes with its table";
}

TEST(SongCatalogTest, ReadsEachEntryAsAPictureOrWhichEvent) {
  SongCatalog c;
  std::string error;
  ASSERT_TRUE(SongCatalog::parse(catalog(R"("code": "en", "stored": 0, "device": ["en"], "button": "b")",
                                         R"({"t": [["images/letters/A", 1.5], ["CODE:NOTES", 2],
                                                   ["CODE:AVATAR", 3], ["CODE:CLEAR", 4]]})"),
                                 c, error))
      << error;
  using Kind = SongCatalog::EntryKind;
  const std::vector<SongCatalog::Entry>& t = *c.choose(0, 0, 0).table;
  // Fatal, because the lines below index the entries and a shorter table would be read past its
  // end.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].kind, Kind::Picture);
  EXPECT_EQ(t[0].text, "images/letters/A");
  EXPECT_EQ(t[0].time, 1.5f);
  EXPECT_EQ(t[1].kind, Kind::Notes);
  EXPECT_EQ(t[2].kind, Kind::Avatar);
  EXPECT_EQ(t[3].kind, Kind::Clear);
  // An event keeps its text as written in the file; the kind is set beside it and does not replace
  // it.
  EXPECT_EQ(t[3].text, "CODE:CLEAR");
}

// Adds the optional parts to the language members: a name clip and a board. Together they list
// four clips (language, A, CH and 10), a number that the test of missing clips counts on.
constexpr const char* kNamed = R"("code": "en", "stored": 0, "device": ["en"], "button": "b",
    "said": "names/en/language",
    "board": {"letters": [["images/letters/A", "names/en/A"], ["images/letters/CH", "names/en/CH"]],
              "numbers": [["images/numbers/10", "names/en/10"]]})";

TEST(SongCatalogTest, ReadsTheLanguagesNameClipAndItsBoardInOrder) {
  SongCatalog c;
  std::string error;
  ASSERT_TRUE(SongCatalog::parse(catalog(kNamed), c, error)) << error;
  const SongCatalog::Language& en = c.languages()[0];
  EXPECT_EQ(en.said, "names/en/language");
  ASSERT_EQ(en.board.letters.size(), 2u);
  EXPECT_EQ(en.board.letters[1].picture, "images/letters/CH");
  EXPECT_EQ(en.board.letters[1].clip, "names/en/CH");
  ASSERT_EQ(en.board.numbers.size(), 1u);
  EXPECT_EQ(en.board.numbers[0].clip, "names/en/10");

  // Parses into the catalog that still holds the fuller language, so the empty fields below also
  // show that a second parse replaces the old contents instead of adding to them.
  ASSERT_TRUE(SongCatalog::parse(catalog(), c, error)) << error;
  EXPECT_TRUE(c.languages()[0].said.empty()) << "a language without them has no name clip or board";
  EXPECT_TRUE(c.languages()[0].board.letters.empty());
}

TEST(SongCatalogTest, RefusesMistakesNamingThem) {
  // Each row pairs a catalog with a part of the message it must give. Limits are tried at the
  // first refused value: 1001 entries, a ninth CODE:AVATAR, and a time of exactly 3600, which
  // shows that the upper end is excluded.
  const std::pair<std::string, const char*> cases[] = {
      {"[]", "not a JSON object"},
      {R"({"languages": []})", "the catalog needs \"tables\""},
      {catalog(R"("code": "en", "stored": 1, "device": [], "button": "b")"), "\"stored\" must be 0"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "")"), "needs \"button\""},
      {catalog(R"("code": "en", "stored": 0, "device": [3], "button": "b")"), "\"device\" lists texts"},
      {catalog(R"("stored": 0, "device": [], "button": "b")"), "language 1 needs \"code\""},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b")", R"({"u": [["x", 1]]})"),
       "no table \"t\""},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b")", R"({"t": [["x", -1]]})"),
       "the time must be"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b")", R"({"t": [["x"]]})"),
       "entry 1: expected [text, seconds]"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b")", R"({"t": []})"),
       "non-empty list"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b")", R"({"t": [["CODE:NOTE", 1]]})"),
       "entry 1: \"CODE:NOTE\" is no event"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b")",
               R"({"t": [["images/letters/A", 1.5]]})", "de"),
       "the default language \"de\" is not listed"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b")", R"({"t": [["x", 3600]]})"),
       "the time must be 0 to 3600 seconds"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b")", table(1001, "[\"x\", 1]")),
       "table \"t\" has 1001 entries; at most 1000 are allowed"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b")", table(9, "[\"CODE:AVATAR\", 1]")),
       "entry 9: more than 8 CODE:AVATAR entries"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b", "said": "../x")"),
       "\"said\" must be a resource path inside the assets"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b", "board": [])"),
       "\"board\" must be an object"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b",
                  "board": {"letters": [["images/letters/A", "names/en/A"]]})"),
       "\"board\" needs \"numbers\" (a list)"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b",
                  "board": {"letters": [], "numbers": [["images/numbers/1", "n/1"]]})"),
       "\"letters\" lists nothing"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b",
                  "board": {"letters": [["images/letters/A"]], "numbers": [["images/numbers/1", "n/1"]]})"),
       "\"letters\", entry 1: expected [picture, clip]"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b",
                  "board": {"letters": [["images/letters/A", "n/A"]], "numbers": [["images/letters/B", "n/1"]]})"),
       "\"numbers\", entry 1: the picture must be under images/numbers/"},
      {catalog(R"("code": "en", "stored": 0, "device": [], "button": "b",
                  "board": {"letters": [["images/letters/A", "/n/A"]], "numbers": [["images/numbers/1", "n/1"]]})"),
       "entry 1: the clip must be a resource path"},
  };
  for (const auto& [text, message] : cases) {
    // A fresh catalog and error for each row, so a message left by the row before cannot satisfy
    // the check.
    SongCatalog c;
    std::string error;
    EXPECT_FALSE(SongCatalog::parse(text, c, error)) << text;
    // Matches a part of the message, so the words around it may change as long as the mistake is
    // still named.
    EXPECT_THAT(error, ::testing::HasSubstr(message)) << text;
  }
}

// A song's clip and a language's button are paths into the assets like every other path of the
// catalog: one that could leave them, or that no file system names the same way, refuses the
// catalog when it is read, never once per song played.
TEST(SongCatalogTest, RefusesSongAndButtonPathsThatLeaveTheAssets) {
  const std::string bad_paths[] = {"../x", "/abs/x", "a\\\\b", "c:x",
                                   "a//b", "a/./b",  "a/",     std::string("a\\u0000b")};
  for (const std::string& bad : bad_paths) {
    std::string with_clip = catalog();
    // The 11 is the length of the text searched for, "clip": "c" with its quotes. That clip
    // belongs to the slow numbers song, which is why the expected message names "numbers" and
    // "slow". Changing the clip names or the spacing in catalog() breaks this replacement.
    with_clip.replace(with_clip.find(R"("clip": "c")"), 11, R"("clip": ")" + bad + "\"");
    std::string with_button =
        catalog(R"("code": "en", "stored": 0, "device": ["en"], "button": ")" + bad + "\"");
    // Both places are tried with each bad path, and each must name its own field, so a check
    // missing from one of them cannot hide behind the other.
    for (const auto& [text, message] :
         {std::pair{with_clip,
                    "songs \"numbers\" \"slow\": \"clip\" must be a resource path inside the assets"},
          std::pair{with_button, "\"button\" must be a resource path inside the assets"}}) {
      SongCatalog c;
      std::string error;
      EXPECT_FALSE(SongCatalog::parse(text, c, error)) << bad;
      EXPECT_THAT(error, ::testing::HasSubstr(message)) << bad;
    }
  }
}

// A board of more tiles than a screen can hold to touch is refused before its rows are read;
// one of exactly the most is read.
TEST(SongCatalogTest, ABoardListsAtMostAHundredTiles) {
  // Builds a board with the given numbers of tiles by repeating one valid row, so nothing but the
  // count can be the reason for a refusal.
  const auto board = [](std::size_t letters, std::size_t numbers) {
    std::string l, n;
    for (std::size_t i = 0; i < letters; ++i)
      l += std::string(i ? ", " : "") + R"(["images/letters/A", "n/A"])";
    for (std::size_t i = 0; i < numbers; ++i)
      n += std::string(i ? ", " : "") + R"(["images/numbers/1", "n/1"])";
    return catalog(R"("code": "en", "stored": 0, "device": [], "button": "b", "board": {"letters": [)" + l +
                   R"(], "numbers": [)" + n + "]}");
  };
  SongCatalog c;
  std::string error;
  // The limit counts letters and numbers together: 90 + 10 is exactly 100 and passes, while 91 +
  // 10 is refused although neither list alone is over 100.
  EXPECT_TRUE(SongCatalog::parse(board(90, 10), c, error)) << error;
  EXPECT_EQ(c.languages()[0].board.letters.size(), 90u);
  EXPECT_FALSE(SongCatalog::parse(board(91, 10), c, error));
  EXPECT_THAT(error, ::testing::HasSubstr("\"board\" lists 101 tiles; at most 100 are allowed"));
  EXPECT_FALSE(SongCatalog::parse(board(10000, 1), c, error));
  EXPECT_THAT(error, ::testing::HasSubstr("lists 10001 tiles"));
}

// A name clip the catalog lists that is not there is told with the clip named, where the songs
// are files at hand; where they are not (fetched when asked for) nothing can be told yet. The
// catalog is read either way: a missing name costs only that name, never the songs.
TEST(SongCatalogTest, TellsTheNameClipsThatAreNotThereWhereTheSongsAreAndStillReads) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "singalong_catalog_clips";
  // The folder has a fixed name, and a fatal failure further down would leave it behind. Clips
  // from such a run would make the missing ones look present.
  fs::remove_all(root);
  fs::create_directories(root / "sounds" / "names" / "en");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(root / "songs.json") << catalog(kNamed);
  // Declared before the resources, which keep a pointer to it, so that it is destroyed after them.
  platform::headless::HeadlessPlatform platform;
  engine::Resources resources{root.string(), &platform};
  SongCatalog c;
  std::string error;
  ASSERT_TRUE(loadSongCatalog(resources, c, error)) << error;
  EXPECT_EQ(missingNameClip(c, resources), "") << "no song at hand";

  // One song file is enough for the songs to count as at hand. Its content is not real audio, so
  // the check can rest only on the file being there.
  std::ofstream(root / "sounds" / "a.ogg") << "song";
  // All four name clips are missing now: the first is named and the other three are counted.
  EXPECT_EQ(missingNameClip(c, resources),
            "language \"en\": the clip \"names/en/language\" is missing (and 3 more)");
  // Supplies three of the four clips. Only "names/en/10" is left, so the next message names it
  // without a count of more.
  for (const char* clip : {"language", "A", "CH"})
    std::ofstream(root / "sounds" / "names" / "en" / (std::string(clip) + ".ogg")) << "x";
  ASSERT_TRUE(loadSongCatalog(resources, c, error)) << error;
  EXPECT_EQ(c.languages().size(), 1u);
  EXPECT_EQ(missingNameClip(c, resources), "language \"en\": the clip \"names/en/10\" is missing");

  std::ofstream(root / "sounds" / "names" / "en" / "10.ogg") << "x";
  EXPECT_EQ(missingNameClip(c, resources), "");
  fs::remove_all(root);
}

// The running game's catalog follows its file: a rewrite is read on the next ask, a rewrite
// that cannot be read keeps the songs in use (with one line), and a new game on the same folder
// reads the file whatever its stamp.
TEST(SongCatalogTest, TheGamesCatalogIsReadAgainWhenItsFileOrItsLoaderChanges) {
  const AssetCopy assets("catalog_cache");
  const std::string german = catalog(R"("code": "de", "stored": 0, "device": ["de"], "button": "b")",
                                     R"({"t": [["images/letters/A", 1.5]]})", "de");
  LogCapture log;
  // Has to outlive the resources installed below, which keep its address. The last line of the
  // test therefore uninstalls them before this goes out of scope.
  platform::headless::HeadlessPlatform platform;
  assets.write("songs.json", catalog());
  engine::installResources(std::make_unique<engine::Resources>(assets.str(), &platform));
  EXPECT_EQ(songCatalog().languages().at(0).code, "en");

  assets.write("songs.json", german);
  EXPECT_EQ(songCatalog().languages().at(0).code, "de") << "the rewritten file";
  // A rewrite that reads well is taken over silently; the log gets a line only for one that fails.
  EXPECT_TRUE(log.lines().empty());

  // Cut off in the middle of a key, as a file might look while it is still being written, so the
  // parser cannot read it.
  assets.write("songs.json", R"({"default_language": "de", "tab)");
  EXPECT_EQ(songCatalog().languages().at(0).code, "de") << "a broken rewrite keeps the songs";
  EXPECT_EQ(songCatalog().languages().at(0).code, "de");
  // Asked twice, yet one line: the same broken file is not reported again on each ask.
  EXPECT_THAT(log.lines(), ::testing::ElementsAre(::testing::HasSubstr("the songs read before play on")));

  // A new loader reads the file even when its size and time are as before.
  assets.write("songs.json", german);
  // Kept so that the next rewrite can be given the same time. Its size matches as well, since "xx"
  // is as long as "de" everywhere it stands.
  const auto modified = std::filesystem::last_write_time(assets / "songs.json");
  EXPECT_EQ(songCatalog().languages().at(0).code, "de");
  assets.write("songs.json", catalog(R"("code": "xx", "stored": 0, "device": ["de"], "button": "b")",
                                     R"({"t": [["images/letters/A", 1.5]]})", "xx"));
  std::filesystem::last_write_time(assets / "songs.json", modified);
  // With size and time unchanged, the new loader is the one sign that the file must be read again.
  // A cache that compared the stamp alone would still answer "de".
  engine::installResources(std::make_unique<engine::Resources>(assets.str(), &platform));
  EXPECT_EQ(songCatalog().languages().at(0).code, "xx");
  // Takes the installed resources away while the platform and the asset folder still exist, and
  // leaves none behind for the tests that follow.
  engine::installResources(nullptr);
}

}  // namespace
