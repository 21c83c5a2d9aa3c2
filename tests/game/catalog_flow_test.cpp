// SPDX-License-Identifier: GPL-3.0-or-later
// A language added to the song catalog alone: its entry, its recordings and its button picture,
// with no change to the game's code or scenes.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/song_catalog.h"
#include "game_fixture.h"
#include "support/asset_copy.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// The game's assets with one more language, Dutch, added from tests/data/dutch after the
// languages the catalog has.
class FourthLanguageTest : public GameTest {
 protected:
  // The copy is changed before any engine exists, because each test hands the finished folder to
  // makeEngine or to the runner. GameTest::SetUp only prepares the settings and the analytics
  // client.
  void SetUp() override {
    GameTest::SetUp();
    const fs::path dutch = fs::path(SINGALONG_TEST_DATA_DIR) / "dutch";
    assets_.put(dutch / "button_lang_dutch.png", "images/dutch/button_lang_dutch.png");
    // All four songs share one test sound, so the first test can wait for a song's real audio end
    // within its limit of 20 seconds.
    for (const char* song : {"song_dutch_letters_slow", "song_dutch_letters_fast", "song_dutch_numbers_slow",
                             "song_dutch_numbers_fast"}) {
      assets_.put(fs::path(SINGALONG_TEST_DATA_DIR) / "sounds" / "beep.ogg",
                  std::string("sounds/") + song + ".ogg");
    }
    nlohmann::json catalog = nlohmann::json::parse(std::ifstream(assets_ / "songs.json"));
    nlohmann::json added = nlohmann::json::parse(std::ifstream(dutch / "language.json"));
    // Counted before the new entry is appended, so it equals that entry's index: with en, es and
    // de in the list it is 3.
    dutch_stored_ = static_cast<int>(catalog["languages"].size());
    added["language"]["stored"] = dutch_stored_;
    for (const auto& l : catalog["languages"]) codes_ += l["code"].get<std::string>() + ", ";
    catalog["languages"].push_back(added["language"]);
    // Tables go in under their own names; one the catalog already had would be replaced for every
    // language that uses it.
    for (const auto& [name, table] : added["tables"].items()) catalog["tables"][name] = table;
    assets_.write("songs.json", catalog.dump(2));
  }
  AssetCopy assets_{"four_languages", SINGALONG_ASSETS_DIR};
  int dutch_stored_ = 0;  // after the shipped languages
  std::string codes_;     // theirs, each followed by ", ": "en, es, de, "
};

TEST_F(FourthLanguageTest, IsChosenByTheDeviceShownOnItsButtonAndSung) {
  // Set before the start, because the language is chosen then and the later setting would come too
  // late for the stored number.
  device_language = "nl-NL";
  makeEngine(assets_.str());
  startGame();
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), dutch_stored_);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonLanguage").sprite->path,
            "images/dutch/button_lang_dutch");

  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return seen.firstAudio(SONG, "end") != nullptr; }, 20.0)) << "the song ends";
  ASSERT_NE(seen.firstAudio(SONG, "play"), nullptr);
  EXPECT_EQ(seen.firstAudio(SONG, "play")->clip, "sounds/song_dutch_letters_slow");
  const std::vector<Seen::Sprite> shown = seen.spritesOn(LETTER);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0].sprite, "images/letters/A");
  // Fixed ticks are 0.02 s apart at 50 a second, so an entry may show up to one tick late; the
  // extra thousandth absorbs float rounding.
  EXPECT_NEAR(shown[0].song_time, 0.2f, 0.021f) << "on the first fixed tick at its time";
  EXPECT_EQ(shown[1].sprite, "images/letters/B");
  EXPECT_NEAR(shown[1].song_time, 0.4f, 0.021f);

  // The language button steps through them all, from Dutch back to the first.
  ASSERT_TRUE(runUntil([&] { return game().inMenu() || engine->scene().name() != "sceneGame"; }, 10.0));
  // The song may have led to another scene, which has no language button to tap, so the main scene
  // is loaded again.
  if (engine->scene().name() != "sceneGame") startGame();
  tap("/Canvas/ButtonLanguage");
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), 0);
}

TEST_F(FourthLanguageTest, ALanguageWithoutAClipSayingItsNameIsChosenSilently) {
  makeEngine(assets_.str());
  storeAsThisVersion(dutch_stored_ - 1, 0);  // the language before it
  startAtMenu();
  tap("/Canvas/ButtonLanguage");
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), dutch_stored_);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonLanguage").sprite->path,
            "images/dutch/button_lang_dutch");
  EXPECT_EQ(seen.firstAudio("/AudioSetting", "play"), nullptr);
  tap("/Canvas/ButtonLanguage");
  ASSERT_NE(seen.firstAudio("/AudioSetting", "play"), nullptr);
  EXPECT_EQ(seen.firstAudio("/AudioSetting", "play")->clip, "sounds/names/en/language");
}

TEST_F(FourthLanguageTest, TheRunnerTakesItsCode) {
  app::Options options;
  options.assets = assets_.str();
  options.language = "nl";
  options.duration = 2.0;
  bool stored_dutch = false;
  for (const nlohmann::json& e : runHeadlessTrace(options, "2026-12-22T10:00:00")) {
    stored_dutch =
        stored_dutch || (e["ev"] == "setting" && e["key"] == "lang" && e["value"] == dutch_stored_);
  }
  EXPECT_TRUE(stored_dutch) << "--language nl chose the fourth language on the first start";

  SongCatalog catalog;
  std::string error;
  platform::headless::HeadlessPlatform platform;
  ASSERT_TRUE(loadSongCatalog(engine::Resources(assets_.str(), &platform), catalog, error)) << error;
  EXPECT_EQ(catalog.codesText(), codes_.substr(0, codes_.size() - 2) + " or nl");
  EXPECT_EQ(catalog.storedForDevice("nl_BE.UTF-8"), dutch_stored_);
  // "qaa" is reserved for local use: no catalog will ever hold it, whichever languages are added.
  EXPECT_EQ(catalog.storedForDevice("qaa-QM"), 0) << "the default language";
}

}  // namespace
