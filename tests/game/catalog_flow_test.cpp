// A language added to the song catalog alone: its entry, its recordings and its button picture,
// with no change to the game's code or scenes.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/song_catalog.h"
#include "game_fixture.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// The game's assets with a fourth language, Dutch, added from tests/data/dutch.
class FourthLanguageTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Each test its own folder: CTest runs them side by side.
    root_ = fs::path(::testing::TempDir()) /
            ("singalong_four_languages_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    const fs::path real = SINGALONG_ASSETS_DIR;
    const fs::path dutch = fs::path(SINGALONG_TEST_DATA_DIR) / "dutch";
    // Copies, not links: the loader refuses files whose real place is outside the assets root.
    for (const char* item : {"scenes", "templates", "images", "sounds"})
      fs::copy(real / item, root_ / item, fs::copy_options::recursive);
    fs::copy_file(real / "project.json", root_ / "project.json");
    fs::create_directories(root_ / "images" / "dutch");
    fs::copy_file(dutch / "button_lang_dutch.png", root_ / "images" / "dutch" / "button_lang_dutch.png");
    for (const char* song : {"song_dutch_letters_slow", "song_dutch_letters_fast", "song_dutch_numbers_slow",
                             "song_dutch_numbers_fast"}) {
      fs::copy_file(fs::path(SINGALONG_TEST_DATA_DIR) / "sounds" / "beep.ogg",
                    root_ / "sounds" / (std::string(song) + ".ogg"));
    }
    nlohmann::json catalog = nlohmann::json::parse(std::ifstream(real / "songs.json"));
    const nlohmann::json added = nlohmann::json::parse(std::ifstream(dutch / "language.json"));
    catalog["languages"].push_back(added["language"]);
    for (const auto& [name, table] : added["tables"].items()) catalog["tables"][name] = table;
    std::ofstream(root_ / "songs.json") << catalog.dump(2);
  }
  void TearDown() override {
    GameTest::TearDown();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(FourthLanguageTest, IsChosenByTheDeviceShownOnItsButtonAndSung) {
  device_language = "nl-NL";
  makeEngine(root_.string());
  startGame();
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), 3);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonLanguage").sprite->path,
            "images/dutch/button_lang_dutch");

  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return seen.firstAudio(SONG, "end") != nullptr; }, 20.0)) << "the song ends";
  ASSERT_NE(seen.firstAudio(SONG, "play"), nullptr);
  EXPECT_EQ(seen.firstAudio(SONG, "play")->clip, "sounds/song_dutch_letters_slow");
  const std::vector<Seen::Sprite> shown = seen.spritesOn(LETTER);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0].sprite, "images/letters/A");
  EXPECT_NEAR(shown[0].song_time, 0.2f, 0.021f) << "on the first fixed tick at its time";
  EXPECT_EQ(shown[1].sprite, "images/letters/B");
  EXPECT_NEAR(shown[1].song_time, 0.4f, 0.021f);

  // The language button steps through all four, from Dutch back to the first.
  ASSERT_TRUE(
      runUntil([&] { return game().currentState() == 2 || engine->scene().name() != "sceneGame"; }, 10.0));
  if (engine->scene().name() != "sceneGame") startGame();
  tap("/Canvas/ButtonLanguage");
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), 0);
}

TEST_F(FourthLanguageTest, ALanguageWithoutAClipSayingItsNameIsChosenSilently) {
  makeEngine(root_.string());
  storeAsThisVersion(2, 0);  // German, the language before it
  startGame();
  ASSERT_TRUE(runUntil([&] { return game().currentState() == 2; }, 5.0));
  frames(90);
  tap("/Canvas/ButtonLanguage");
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), 3);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonLanguage").sprite->path,
            "images/dutch/button_lang_dutch");
  EXPECT_EQ(seen.firstAudio("/AudioSetting", "play"), nullptr);
  tap("/Canvas/ButtonLanguage");
  ASSERT_NE(seen.firstAudio("/AudioSetting", "play"), nullptr);
  EXPECT_EQ(seen.firstAudio("/AudioSetting", "play")->clip, "sounds/names/en/language");
}

TEST_F(FourthLanguageTest, TheRunnerTakesItsCode) {
  app::Options options;
  options.assets = root_.string();
  options.language = "nl";
  options.duration = 2.0;
  bool stored_dutch = false;
  for (const nlohmann::json& e : runHeadlessTrace(options, "2026-12-22T10:00:00")) {
    stored_dutch = stored_dutch || (e["ev"] == "setting" && e["key"] == "lang" && e["value"] == 3);
  }
  EXPECT_TRUE(stored_dutch) << "--language nl chose the fourth language on the first start";

  SongCatalog catalog;
  std::string error;
  platform::headless::HeadlessPlatform platform;
  ASSERT_TRUE(loadSongCatalog(engine::Resources(root_.string(), &platform), catalog, error)) << error;
  EXPECT_EQ(catalog.codesText(), "en, es, de or nl");
  EXPECT_EQ(catalog.storedForDevice("nl_BE.UTF-8"), 3);
  EXPECT_EQ(catalog.storedForDevice("fr"), 0) << "the default language";
}

}  // namespace
