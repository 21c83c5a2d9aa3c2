// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen on a port that fetches its files apart (the browser): the menu asks ahead for
// the two songs a press can start (their sounds first), a song waits for its sound and never
// starts without it, its pictures follow while it plays and a late one holds the song until it
// comes, and its end leads to connect-the-dots only with that scene's files all there
// (end_of_song_flow_test).
#include <gmock/gmock.h>

#include <algorithm>

#include "content/song_catalog.h"
#include "game_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

class FetchedFilesTest : public GameTest {
 protected:
  // The files asked for ahead: the song's clip and the pictures of its table, as the port sees them.
  static std::vector<std::string> songFiles(const std::string& clip, const std::string& table) {
    std::vector<std::string> files{std::string(SINGALONG_ASSETS_DIR) + "/sounds/" + clip + ".ogg"};
    for (const SongCatalog::Entry& e : *songCatalog().table(table)) {
      if (e.kind == SongCatalog::EntryKind::Picture)
        files.push_back(std::string(SINGALONG_ASSETS_DIR) + "/" + e.text + ".png");
    }
    return files;
  }
};

TEST_F(FetchedFilesTest, TheMenuAsksAheadForBothSongsOfTheLanguageAndSpeedAndAgainAfterAChange) {
  startGame();
  ASSERT_TRUE(runUntil([&] { return menuReady(); }, 5.0));
  const std::vector<std::string> letters = songFiles("song_english_letters_slow", "abc_english_german_slow");
  const std::vector<std::string> numbers = songFiles("song_english_numbers_slow", "numbers_slow");
  // The last chosen content (the letters) first, and both sounds before any picture: a song
  // starts with its sound alone.
  std::vector<std::string> both{letters.front(), numbers.front()};
  both.insert(both.end(), letters.begin() + 1, letters.end());
  both.insert(both.end(), numbers.begin() + 1, numbers.end());
  EXPECT_EQ(fixture_platform->prefetched_files, both);

  fixture_platform->prefetched_files.clear();
  tap("/Canvas/ButtonLanguage");
  const std::vector<std::string>& asked = fixture_platform->prefetched_files;
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::string(SINGALONG_ASSETS_DIR) + "/sounds/song_spanish_letters_slow.ogg");
  EXPECT_EQ(asked[1], std::string(SINGALONG_ASSETS_DIR) + "/sounds/song_spanish_numbers_slow.ogg");
  EXPECT_THAT(asked, Contains(std::string(SINGALONG_ASSETS_DIR) + "/images/letters/CH.png"));
}

TEST_F(FetchedFilesTest, ASongWaitsForItsSoundAndStartsWithoutItsPicturesWhichShowOnTime) {
  startGame();
  ASSERT_TRUE(runUntil([&] { return menuReady(); }, 5.0));
  bool sound_here = false;
  double pictures_at = 1e9;  // the pictures come 4 s after the sound, during the introduction
  std::vector<std::string> asked;
  fixture_platform->file_files = [&](const std::string& path) {
    if (path.find("/images/") == std::string::npos)
      return sound_here ? engine::Availability::Here : engine::Availability::Coming;
    asked.push_back(path);
    return engine->time().time >= pictures_at ? engine::Availability::Here : engine::Availability::Coming;
  };
  tap("/Canvas/ButtonPlayAbc");
  frames(120);
  EXPECT_EQ(seen.firstAudio(SONG, "play"), nullptr) << "the song's own sound still on its way";
  EXPECT_THAT(asked, ::testing::IsEmpty()) << "its pictures are not asked for before its sound is here";
  sound_here = true;
  pictures_at = engine->time().time + 4.0;
  ASSERT_TRUE(runUntil([&] { return seen.firstAudio(SONG, "play") != nullptr; }, 0.2))
      << "the song starts as soon as its sound is here";
  ASSERT_FALSE(asked.empty());
  EXPECT_THAT(asked.front(), ::testing::EndsWith("/images/letters/A.png")) << "the first due asked for first";

  ASSERT_TRUE(runUntil([&] { return songOver(); }, 120.0));
  std::vector<float> due;
  for (const SongCatalog::Entry& e : *songCatalog().table("abc_english_german_slow"))
    if (e.kind == SongCatalog::EntryKind::Picture) due.push_back(e.time);
  std::vector<Seen::Sprite> shown;
  for (const Seen::Sprite& s : seen.spritesOn(LETTER))
    if (!s.sprite.empty()) shown.push_back(s);
  ASSERT_EQ(shown.size(), due.size()) << "every letter shown, none missing";
  for (std::size_t i = 0; i < due.size(); ++i) {
    EXPECT_GE(shown[i].song_time, due[i]) << shown[i].sprite;
    EXPECT_LT(shown[i].song_time, due[i] + 0.05f) << shown[i].sprite << " on its time";
  }
  EXPECT_FALSE(engine->holding());
  EXPECT_THAT(lines(), Not(Contains(::testing::HasSubstr("picture"))));
}

// A picture still on its way when its entry is due holds the song (sound, time and all) a
// moment before the entry, under the page's progress picture; it shows on its time once it
// comes, and the song goes on. One that cannot be fetched leaves its box empty, with one line.
TEST_F(FetchedFilesTest, ALateLetterHoldsTheSongUntilItComesAndOneThatCannotComeLeavesItsBoxEmpty) {
  for (const bool comes : {true, false}) {
    SCOPED_TRACE(comes ? "it comes late" : "it cannot be fetched");
    engine.reset();
    seen = Seen{};
    clearLines();
    startAtMenu();
    float q_due = -1.0f;  // its first entry
    for (const SongCatalog::Entry& e : *songCatalog().table("abc_english_german_slow"))
      if (e.text == "images/letters/Q" && q_due < 0.0f) q_due = e.time;
    bool q_here = false;
    bool q_failed = false;
    fixture_platform->file_files = [&](const std::string& path) {
      if (path.find("images/letters/Q.png") == std::string::npos || q_here) return engine::Availability::Here;
      return q_failed ? engine::Availability::Unavailable : engine::Availability::Coming;
    };
    tap("/Canvas/ButtonPlayAbc");
    ASSERT_TRUE(runUntil([&] { return seen.firstAudio(SONG, "play") != nullptr; }, 1.0));
    ASSERT_TRUE(runUntil([&] { return engine->holding(); }, q_due + 2.0)) << "held for Q";
    const float held_at = song().time();
    EXPECT_LT(held_at, q_due);
    EXPECT_GT(held_at, q_due - SongPictures::HOLD_SECONDS - 0.05f);
    const double engine_at = engine->time().time;
    frames(180);
    EXPECT_EQ(song().time(), held_at) << "the song's sound waits with it";
    EXPECT_EQ(engine->time().time, engine_at) << "and nothing else moves on";
    EXPECT_EQ(seen.spritesOn(LETTER).back().sprite, "images/letters/P");
    if (comes)
      q_here = true;
    else
      q_failed = true;
    ASSERT_TRUE(runUntil([&] { return songOver(); }, 120.0));
    std::vector<Seen::Sprite> letters = seen.spritesOn(LETTER);
    const auto q = std::find_if(letters.begin(), letters.end(),
                                [](const Seen::Sprite& s) { return s.sprite == "images/letters/Q"; });
    if (comes) {
      ASSERT_NE(q, letters.end());
      EXPECT_GE(q->song_time, q_due);
      EXPECT_LT(q->song_time, q_due + 0.05f) << "on its time by the song";
      EXPECT_EQ(std::next(q)->sprite, "images/letters/R");
    } else {
      EXPECT_EQ(q, letters.end());
      EXPECT_THAT(lines(), Contains(::testing::HasSubstr("\"images/letters/Q\" cannot be fetched now")));
    }
    std::string last;
    for (const Seen::Sprite& s : letters)
      if (!s.sprite.empty()) last = s.sprite;
    EXPECT_EQ(last, "images/letters/Z") << "the song goes on to its end";
  }
}

// A song whose files cannot be had: known at once (offline, a language never played), the menu
// stays exactly as it was, its music playing on; known only after a while (the network gone
// while they came), the menu comes back with no way out of a song left on it. Either way no
// song starts, the buttons answer, and a later press plays once the files can come.
TEST_F(FetchedFilesTest, ASongWhoseFilesCannotBeFetchedLeavesOrBringsBackTheMenu) {
  for (const double fails_after : {0.0, 2.0}) {
    SCOPED_TRACE(fails_after == 0.0 ? "known at once" : "known after 2 s");
    engine.reset();
    seen = Seen{};
    startAtMenu();
    bool offline = true;
    double pressed_at = 0.0;
    fixture_platform->file_files = [&](const std::string& path) {
      if (!offline || path.find("/sounds/song_") == std::string::npos) return engine::Availability::Here;
      return engine->time().time - pressed_at >= fails_after ? engine::Availability::Unavailable
                                                             : engine::Availability::Coming;
    };
    const engine::Vec3 abc_at = at("/Canvas/ButtonPlayAbc").transform().localPosition();
    const std::size_t audio_before = seen.audio.size();
    pressed_at = engine->time().time;
    tap("/Canvas/ButtonPlayAbc");
    frames(6);
    ASSERT_TRUE(runUntil([&] { return menuReady(); }, 8.0)) << "the menu comes back";
    frames(120);
    EXPECT_EQ(seen.firstAudio(SONG, "play"), nullptr);
    EXPECT_THAT(seen.spritesOn(LETTER), ::testing::IsEmpty());
    EXPECT_FALSE(at("/Canvas/ButtonLeave").activeInHierarchy()) << "no way out of a song that never came";
    EXPECT_THAT(lines(), Not(Contains(::testing::HasSubstr("cannot load"))));
    if (fails_after == 0.0) {
      const engine::Vec3 now = at("/Canvas/ButtonPlayAbc").transform().localPosition();
      EXPECT_EQ(now.x, abc_at.x);
      EXPECT_EQ(now.y, abc_at.y);
      for (std::size_t i = audio_before; i < seen.audio.size(); ++i)
        EXPECT_NE(seen.audio[i].object, "/AudioIntroLoop")
            << "the menu's music goes on: " << seen.audio[i].action;
    }
    // Back online, the next press plays.
    offline = false;
    tap("/Canvas/ButtonPlayAbc");
    ASSERT_TRUE(runUntil([&] { return seen.firstAudio(SONG, "play") != nullptr; }, 5.0));
  }
}

}  // namespace
