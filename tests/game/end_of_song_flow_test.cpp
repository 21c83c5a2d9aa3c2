// SPDX-License-Identifier: GPL-3.0-or-later
// What happens when a song ends: the play count, the hand-over to the dot pictures, the particle
// copies, and songs whose audio cannot be played.
#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/song_table.h"
#include "game_fixture.h"
#include "support/asset_copy.h"
#include "support/file_bytes.h"

namespace {

// Plays songs to their end by tapping the menu's buttons, then checks what the fixture recorded in
// `seen`: scenes entered, settings written, sounds played and sprites shown. playSong carries the
// game from one ready menu to the next, through returnFromTheDotPictures where the song led there,
// so a test can call it in a loop. The records grow for the whole test, so a check on one song
// first notes how long they are. The two derived fixtures alter a copy of the assets in SetUp, and
// their tests build an engine on that copy before startGame.
class EndOfSongTest : public GameTest {
 protected:
  int playnum() { return engine::settings().getInt(ManagerGame::KEY_PLAYNUM); }

  // The dot pictures hand back to the main screen once the child has joined them all; the
  // child's tracing is not part of these tests, so the hand-back is asked for directly.
  void returnFromTheDotPictures(double frame) {
    // ASSERT_ leaves only this helper, and needs it to return void; playSong returns a bool and so
    // uses EXPECT_, carrying on after a failure.
    ASSERT_EQ(engine->scene().name(), "sceneTraceo");
    engine->frame(frame);
    engine->loadScene("sceneGame");
    engine->frame(frame);
    ASSERT_EQ(engine->scene().name(), "sceneGame");
  }

  // Plays one song from the menu to the next menu; returns whether the dot pictures came between.
  bool playSong(const char* button, double frame) {
    EXPECT_TRUE(runUntil([&] { return menuReady(); }, 5.0, frame));
    AnalyticsClient::instance().waitForChecks();
    // The index the next recorded scene will get: if the list has grown by the end of the song,
    // the entry here is the first scene the song led to.
    const std::size_t scenes_before = seen.scenes.size();
    tap(button, frame);
    // The menu must first be seen to go. Without this step the next wait, which also accepts a
    // ready menu, could be met by the menu the tap was made on, before the song had begun.
    EXPECT_TRUE(runUntil([&] { return !menuReady(); }, 1.0, frame));
    EXPECT_TRUE(runUntil([&] { return engine->scene().name() != "sceneGame" || menuReady(); }, 90.0, frame));
    const bool traceo = seen.scenes.size() > scenes_before;
    if (traceo) {
      EXPECT_EQ(seen.scenes[scenes_before], "sceneTraceo");
      returnFromTheDotPictures(frame);
    }
    // Both ways meet here: a song that stayed in the scene has its menu already, one that came
    // through the dot pictures waits for the reloaded scene's.
    EXPECT_TRUE(runUntil([&] { return menuReady(); }, 5.0, frame)) << "back to the main screen";
    return traceo;
  }
};

TEST_F(EndOfSongTest, ThePlayCountRisesWhenTheSongsAudioEndsAndAboutHalfTheSongsLeadToTheDotPictures) {
  startGame();
  int traceo = 0;
  const int songs = 16;
  for (int k = 0; k < songs; ++k) {
    SCOPED_TRACE("song " + std::to_string(k));
    const int before = playnum();
    // The scans below start from these sizes, so an earlier song's sounds and writes can't be
    // taken for this one's.
    const std::size_t writes_before = seen.writes.size();
    const std::size_t audio_before = seen.audio.size();
    if (playSong(k % 2 == 0 ? "/Canvas/ButtonPlayAbc" : "/Canvas/ButtonPlay123", 1.0 / 60.0)) ++traceo;

    EXPECT_EQ(playnum(), before + 1);
    // -1 stands for "not seen". `closed` and `ended` keep the first match and `counted` the last,
    // so a missing sound or write fails the comparisons below instead of passing unnoticed.
    double closed = -1.0;
    double ended = -1.0;
    for (std::size_t i = audio_before; i < seen.audio.size(); ++i) {
      const Seen::Audio& a = seen.audio[i];
      if (a.object == "/AudioCloseDoors" && a.action == "play" && closed < 0.0) closed = a.time;
      if (a.object == SONG && a.action == "end" && ended < 0.0) ended = a.time;
    }
    double counted = -1.0;
    for (std::size_t i = writes_before; i < seen.writes.size(); ++i) {
      if (seen.writes[i].key == ManagerGame::KEY_PLAYNUM) counted = seen.writes[i].time;
    }
    ASSERT_GT(closed, 0.0);
    ASSERT_GT(ended, closed + 1.0) << "the song rings on after its last entry";
    EXPECT_GE(counted, ended) << "counted only once the song's audio has ended";
    // 0.05 s is three frames of 1/60 s, the room left between the audio's end and the write.
    EXPECT_LT(counted, ended + 0.05);
  }
  // The choice varies from song to song, so the bounds are wide: of 16 songs, from 4 to 12 may
  // lead to the dot pictures.
  EXPECT_GE(traceo, songs / 4);
  EXPECT_LE(traceo, songs - songs / 4);
  EXPECT_EQ(AnalyticsClient::eventCount("song_complete"), songs) << "the on-device store counts every song";
}

TEST_F(EndOfSongTest, TheDotPicturesAreEnteredOnlyWithAllTheirFilesAndTheMenuComesBackInstead) {
  startGame();
  // Only the dot pictures' group is reported unavailable; every other scene's files count as
  // present, so the main screen is unaffected.
  fixture_platform->group_files = [](const std::string& scene) {
    return scene == "sceneTraceo" ? engine::Availability::Unavailable : engine::Availability::Here;
  };
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("song " + std::to_string(k));
    const std::size_t prefetched = fixture_platform->prefetched_groups.size();
    EXPECT_FALSE(playSong(k % 2 == 0 ? "/Canvas/ButtonPlayAbc" : "/Canvas/ButtonPlay123", 1.0 / 60.0));
    EXPECT_THAT(fixture_platform->prefetched_groups, ::testing::Contains("sceneTraceo"));
    EXPECT_EQ(fixture_platform->prefetched_groups.size(), prefetched + 1) << "asked for while the song plays";
  }
  // Shows that the refusal was really exercised: had no song chosen the dot pictures, the menu
  // would have come back each time anyway and the checks above would prove nothing.
  const auto asked = std::count(fixture_platform->asked_groups.begin(), fixture_platform->asked_groups.end(),
                                std::string("sceneTraceo"));
  EXPECT_GE(asked, 1) << "some of the songs chose the dot pictures";
  EXPECT_TRUE(std::none_of(seen.scenes.begin(), seen.scenes.end(),
                           [](const std::string& s) { return s == "sceneTraceo"; }));
  // Once the files are all there, a song leads there again.
  fixture_platform->group_files = nullptr;
  // Not every song leads there, so up to eight are tried, stopping at the first that does.
  bool traceo = false;
  for (int k = 0; k < 8 && !traceo; ++k) traceo = playSong("/Canvas/ButtonPlayAbc", 1.0 / 60.0);
  EXPECT_TRUE(traceo);
}

TEST_F(EndOfSongTest, CountsAtTheLargestStoredNumberStayThereAndStayOutOfTheGamesSettings) {
  AnalyticsClient::instance().setAnalyticsCollectionEnabled(true);
  startGame();
  // One more than INT_MAX can't be held in an int, so both counts have to stop here. They are set
  // after startGame and live in separate stores.
  engine::settings().setInt(ManagerGame::KEY_PLAYNUM, INT_MAX);
  engine::settingsStore(AnalyticsClient::STORE).setInt("analytics_song_complete", INT_MAX);
  playSong("/Canvas/ButtonPlay123", 1.0 / 60.0);
  EXPECT_EQ(playnum(), INT_MAX) << "no overflow";
  EXPECT_EQ(AnalyticsClient::eventCount("song_complete"), INT_MAX);
  playSong("/Canvas/ButtonPlayAbc", 1.0 / 60.0);
  EXPECT_EQ(playnum(), INT_MAX);
  for (const Seen::Write& w : seen.writes) {
    EXPECT_THAT(w.key,
                ::testing::AnyOf(ManagerGame::KEY_VERSION, ManagerGame::KEY_LANG, ManagerGame::KEY_SPEED,
                                 ManagerGame::KEY_CONTENT, ManagerGame::KEY_PLAYNUM, "*cleared*"))
        << "the game's settings hold only its own five keys";
  }
}

TEST_F(EndOfSongTest, ThePlayButtonsComeBackGreyAndReachFullColourWhenTheyCanBePressed) {
  startGame();
  ASSERT_TRUE(runUntil([&] { return menuReady(); }, 5.0));
  const auto& abc = component<engine::Button>("/Canvas/ButtonPlayAbc");
  const auto& picture = component<engine::Image>("/Canvas/ButtonPlayAbc");
  EXPECT_EQ(picture.color.r, 1.0f);
  tap("/Canvas/ButtonPlay123");
  int grey_on_screen = 0;
  int taps_tried = 0;
  ASSERT_TRUE(runUntil(
      [&] {
        // Compares two truths, so it fails both for a full-colour button that ignores presses and
        // for a grey one that takes them. It is checked each time the condition runs, not just at
        // the end.
        EXPECT_EQ(picture.color.r == 1.0f, abc.interactable) << "full colour exactly when a press counts";
        // True while the button's y is below 950: at 940 the difference is 790 and it counts, at
        // 960 it is 810 and it doesn't.
        const bool on_screen = abc.transform().position().y - 150.0f < 800.0f;
        if (on_screen && !abc.interactable) {
          ++grey_on_screen;
          // Every fortieth grey frame gets a tap, the first at 40, so the more than 60 grey frames
          // required below include at least one.
          if (grey_on_screen % 40 == 0) {
            ++taps_tried;
            tap("/Canvas/ButtonPlayAbc");  // ignored, as before
          }
        }
        return engine->scene().name() != "sceneGame" || menuReady();
      },
      90.0));
  EXPECT_GT(grey_on_screen, 60) << "the buttons are back, greyed, for more than a second";
  EXPECT_GT(taps_tried, 0);
  // The tap on ButtonPlay123 accounts for one play; a grey tap that got through would make it two.
  int songs = 0;
  for (const Seen::Audio& a : seen.audio) songs += a.object == SONG && a.action == "play" ? 1 : 0;
  EXPECT_EQ(songs, 1) << "no tap on the grey button started a song";
}

TEST_F(EndOfSongTest, AHundredSongsInARowLeaveNothingBehind) {
  // Ten ticks and ten frames a second: nothing here depends on the tick rate, and it keeps the
  // hundred songs quick.
  makeEngine(SINGALONG_ASSETS_DIR, 10.0f);
  startGame();
  // Taken at the menu before any song, as the number of objects the scene must return to after
  // each one.
  const int fresh = sceneObjects();
  int stayed = 0;
  for (int k = 0; k < 100; ++k) {
    if (!playSong(k % 2 == 0 ? "/Canvas/ButtonPlay123" : "/Canvas/ButtonPlayAbc", 0.1)) ++stayed;
    // The particle copies may outlast the menu's return, so they are given up to 8 s to go before
    // the objects are counted.
    ASSERT_TRUE(runUntil([&] { return at("/CanvasParticle").children().empty(); }, 8.0, 0.1)) << k;
    ASSERT_EQ(sceneObjects(), fresh) << "song " << k;
  }
  EXPECT_EQ(playnum(), 100);
  // A visit to the dot pictures loads the main scene afresh, which would hide leftovers; only
  // songs that stay in the scene can show them piling up.
  EXPECT_GT(stayed, 20) << "many songs ran back to back in one scene";
}

// An assets folder like the game's, with the slow English alphabet song missing or broken.
class SilentSongTest : public EndOfSongTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    EndOfSongTest::SetUp();
    const std::string song = "sounds/song_english_letters_slow.ogg";
    // Made a std::string so that the text is compared, not two pointers. Any parameter other than
    // "broken" removes the file.
    if (std::string(GetParam()) == "broken") {
      assets_.write(song, "this is not a sound file");
    } else {
      assets_.remove(song);
    }
  }
  AssetCopy assets_{"silent", SINGALONG_ASSETS_DIR};
};

TEST_P(SilentSongTest, TheLettersStillComeOnTimeAndTheSongEnds) {
  makeEngine(assets_.str());
  startGame();
  // Drops the lines logged while starting, so that the count below covers the song alone.
  clearLines();
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return playnum() == 1; }, 60.0)) << "the song must end";

  EXPECT_EQ(log_capture.count("sounds/song_english_letters_slow"), 1) << "one clear line names the song";

  const Seen::Audio* play = seen.firstAudio(SONG, "play");
  ASSERT_NE(play, nullptr);
  Data table;
  table.setup();
  const std::vector<Seen::Sprite> shown = seen.spritesOn(LETTER);
  ASSERT_EQ(shown.size(), 52u);
  std::size_t n = 0;
  for (int i = 0; i < table.char_idx_max; ++i) {
    // Entries that are not pictures put nothing on the letter, so `n` moves on only for pictures:
    // after one skipped entry, entry i is matched with shown[i - 1].
    if (table.entries[static_cast<std::size_t>(i)].kind != SongCatalog::EntryKind::Picture) continue;
    const std::string& entry = table.list_char[static_cast<std::size_t>(i)];
    // Table times count from the song's start. The play is recorded even though the file gives no
    // sound, so it still serves as the zero point.
    const double due = play->time + table.list_time[static_cast<std::size_t>(i)];
    EXPECT_EQ(shown[n].sprite, entry);
    EXPECT_GE(shown[n].time, due - 1e-6);
    EXPECT_LT(shown[n].time, due + 0.04);
    ++n;
  }
  const double ended = seen.writes.back().time;  // the on-device store counts last
  const double last_due = play->time + table.list_time.back();
  // With no audio whose end could be awaited, the song finishes a fixed tail after its last entry
  // is due.
  EXPECT_NEAR(ended, last_due + ManagerGame::SILENT_SONG_TAIL_SECONDS, 0.05);
  EXPECT_TRUE(runUntil([&] { return engine->scene().name() == "sceneTraceo" || menuReady(); }, 5.0))
      << "and the game goes on";
}

INSTANTIATE_TEST_SUITE_P(MissingOrBroken, SilentSongTest, ::testing::Values("missing", "broken"));

// The slow English alphabet's table with its last entries moved to an hour into the song, far
// past the end of its recording (50.6 s).
class TableLongerThanItsSongTest : public EndOfSongTest {
 protected:
  static constexpr std::size_t kKept = 40;  // entries due before the recording ends
  void SetUp() override {
    EndOfSongTest::SetUp();
    nlohmann::json catalog = nlohmann::json::parse(fileBytes(assets_ / "songs.json"));
    // A reference, so the edits reach the catalog written out below. The name has to match the
    // table in songs.json: for an unknown key this operator adds a null of size 0, and the loop
    // would change nothing.
    nlohmann::json& rows = catalog["tables"]["abc_english_german_slow"];
    // Rows 0 to 39 keep their times. The rest all get the same late one, so the times still never
    // run backwards.
    for (std::size_t i = kKept; i < rows.size(); ++i) rows[i][1] = 3599.9;
    assets_.write("songs.json", catalog.dump());
  }
  AssetCopy assets_{"long_table", SINGALONG_ASSETS_DIR};
};

// The song ends with its audio, with one line, rather than leaving the child in silence for an
// hour: the entries due before its end show on time, those after never.
TEST_F(TableLongerThanItsSongTest, TheSongEndsWithItsAudioAndSaysSo) {
  makeEngine(assets_.str());
  startGame();
  clearLines();
  tap("/Canvas/ButtonPlayAbc");
  // The 60 s limit lies between the recording's end at 50.6 s and the table's at 3599.9 s, so a
  // song that waited for its table would fail here.
  ASSERT_TRUE(runUntil([&] { return playnum() == 1; }, 60.0)) << "the song must end with its audio";

  const std::vector<std::string> log = lines();
  ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
  EXPECT_THAT(log[0],
              ::testing::HasSubstr("\"sounds/song_english_letters_slow\" ends at 50.6 s, before its last "
                                   "entries (due until 3599.9 s); the song ends with its audio"));
  const Seen::Audio* play = seen.firstAudio(SONG, "play");
  const Seen::Audio* closed = seen.firstAudio("/AudioCloseDoors", "play");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(closed, nullptr);
  // The doors' sound marks the end of the song's entries. Here the audio runs out first, so it has
  // to come at 50.6 s and not at the last entry's time.
  EXPECT_NEAR(closed->time - play->time, 50.6, 0.1) << "the song ends where its audio does";
  // Of the 40 entries kept, 39 are letters; a fortieth sprite would mean that an entry from after
  // the audio's end was still shown.
  EXPECT_EQ(seen.spritesOn(LETTER).size(), kKept - 1)
      << "every letter due before the end (one entry is an event)";
  EXPECT_TRUE(runUntil([&] { return engine->scene().name() == "sceneTraceo" || menuReady(); }, 5.0))
      << "and the game goes on";
}

}  // namespace
