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

TEST_F(FetchedFilesTest, ASongWhoseFilesCannotBeFetchedBringsTheMenuBack) {
  startGame();
  ASSERT_TRUE(runUntil([&] { return inMenu(); }, 5.0));
  bool offline = true;
  fixture_platform->file_files = [&](const std::string& path) {
    return offline && path.find("/sounds/song_") != std::string::npos ? engine::Availability::Unavailable
                                                                      : engine::Availability::Here;
  };
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return inMenu(); }, 5.0)) << "the menu comes back";
  EXPECT_EQ(seen.firstAudio(SONG, "play"), nullptr);
  EXPECT_THAT(seen.spritesOn(LETTER), ::testing::IsEmpty());
  EXPECT_THAT(lines(), Not(Contains(::testing::HasSubstr("cannot load"))));
  // Back online, the next press plays.
  offline = false;
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return seen.firstAudio(SONG, "play") != nullptr; }, 5.0));
}

}  // namespace
