// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen on a port that fetches its files apart (the browser): the menu asks ahead for
// the two songs a press can start, a song waits for files still on their way and never starts
// without them, and its end leads to connect-the-dots only with that scene's files all there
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
  bool inMenu() {
    return game().inMenu() &&  // the menu
           component<engine::Button>("/Canvas/ButtonPlayAbc").interactable;
  }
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
  ASSERT_TRUE(runUntil([&] { return inMenu(); }, 5.0));
  const std::vector<std::string> letters = songFiles("song_english_letters_slow", "abc_english_german_slow");
  const std::vector<std::string> numbers = songFiles("song_english_numbers_slow", "numbers_slow");
  std::vector<std::string> both = letters;
  both.insert(both.end(), numbers.begin(), numbers.end());
  EXPECT_EQ(fixture_platform->prefetched_files, both) << "the last chosen content (the letters) first";

  fixture_platform->prefetched_files.clear();
  tap("/Canvas/ButtonLanguage");
  const std::vector<std::string>& asked = fixture_platform->prefetched_files;
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), std::string(SINGALONG_ASSETS_DIR) + "/sounds/song_spanish_letters_slow.ogg");
  EXPECT_THAT(asked, Contains(std::string(SINGALONG_ASSETS_DIR) + "/images/letters/CH.png"));
  EXPECT_THAT(asked, Contains(std::string(SINGALONG_ASSETS_DIR) + "/sounds/song_spanish_numbers_slow.ogg"));
}

TEST_F(FetchedFilesTest, ASongWaitsForItsFilesAndStartsOnlyWithAllOfThem) {
  startGame();
  ASSERT_TRUE(runUntil([&] { return inMenu(); }, 5.0));
  bool here = false;
  fixture_platform->file_files = [&](const std::string& path) {
    return here || path.find("images/letters/Q") == std::string::npos ? engine::Availability::Here
                                                                      : engine::Availability::Coming;
  };
  tap("/Canvas/ButtonPlayAbc");
  frames(120);
  EXPECT_EQ(seen.firstAudio(SONG, "play"), nullptr) << "one letter still on its way";
  here = true;
  ASSERT_TRUE(runUntil([&] { return seen.firstAudio(SONG, "play") != nullptr; }, 1.0));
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
    startGame();
    ASSERT_TRUE(runUntil([&] { return inMenu(); }, 5.0));
    frames(90);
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
    ASSERT_TRUE(runUntil([&] { return inMenu(); }, 8.0)) << "the menu comes back";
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
