// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings across starts, and the two settings buttons of the menu.
#include <gmock/gmock.h>

#include <climits>
#include <cstdio>
#include <map>
#include <optional>

#include "game_fixture.h"
#include "platform/posix/settings_file.h"

namespace {

using Stored = std::map<std::string, std::variant<int, std::string>>;

// Checks what a start makes of the stored settings and how the two buttons change them. StartCase
// holds one start: the values stored before it, the device's language, and the values and pictures
// expected after it. The parameterized test writes the old values first and then starts the game,
// as the start is what keeps, fills in or resets them. The other tests press the buttons and
// follow the choice into the next song, across a restart, and past the ends of the allowed range.
struct StartCase {
  const char* name;
  Stored before;
  std::string device;
  int lang;
  int speed;
  int content;
  int playnum;
  const char* speed_picture;
  const char* lang_picture;
};

// GoogleTest finds this by its name and prints the case's name with it, where it would otherwise
// dump the bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class SettingsStartTest : public GameTest, public ::testing::WithParamInterface<StartCase> {};

// The version text that a start leaves in the store. Cases that store it beforehand keep their
// values; another text starts over.
const std::string kThisVersion = engine::appVersionText();

TEST_P(SettingsStartTest, StoredValuesAndButtonPictures) {
  const StartCase& c = GetParam();
  // The engine is made ahead of startGame() so that the old values can be stored before the game
  // looks at them.
  makeEngine();
  for (const auto& [key, value] : c.before) {
    // The type is kept as the case gives it, which lets one case store the version as a number.
    if (const int* i = std::get_if<int>(&value)) {
      engine::settings().setInt(key, *i);
    } else {
      engine::settings().setString(key, std::get<std::string>(value));
    }
  }
  device_language = c.device;
  startGame();

  engine::Settings& s = engine::settings();
  EXPECT_EQ(s.getString(ManagerGame::KEY_VERSION), kThisVersion);
  for (const std::string& key :
       {ManagerGame::KEY_LANG, ManagerGame::KEY_SPEED, ManagerGame::KEY_CONTENT, ManagerGame::KEY_PLAYNUM}) {
    // Asked apart from the values, because a key that was not stored could read as 0 and pass for
    // a stored 0.
    EXPECT_TRUE(s.hasKey(key)) << key;
  }
  EXPECT_EQ(s.getInt(ManagerGame::KEY_LANG), c.lang);
  EXPECT_EQ(s.getInt(ManagerGame::KEY_SPEED), c.speed);
  EXPECT_EQ(s.getInt(ManagerGame::KEY_CONTENT), c.content);
  EXPECT_EQ(s.getInt(ManagerGame::KEY_PLAYNUM), c.playnum);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonSpeed").sprite->path, c.speed_picture);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonLanguage").sprite->path, c.lang_picture);
}

const char* kSlow = "images/ui/button_speed_slow";
const char* kFast = "images/ui/button_speed_fast";
const char* kEnglish = "images/ui/button_lang_english";
const char* kSpanish = "images/ui/button_lang_spanish";
const char* kGerman = "images/ui/button_lang_german";

// After the device come language, speed, content and play number. A stored German (2) under this
// version wins over an es-MX device, while under an old version the device decides (1) and the
// rest returns to 0. Values out of range, such as language 5 and speed 2, stay stored as they are;
// the pictures alone fall back to English and fast.
INSTANTIATE_TEST_SUITE_P(
    Starts, SettingsStartTest,
    ::testing::Values(
        StartCase{"FirstStartSpanishDevice", {}, "es-MX", 1, 0, 0, 0, kSlow, kSpanish},
        StartCase{"FirstStartGermanLocale", {}, "de_DE.UTF-8", 2, 0, 0, 0, kSlow, kGerman},
        // "qaa" (reserved for local use) is a language no catalog will ever hold.
        StartCase{"FirstStartUnsupportedLanguage", {}, "qaa-QM", 0, 0, 0, 0, kSlow, kEnglish},
        StartCase{"FirstStartEstonianIsNotSpanish", {}, "et-EE", 0, 0, 0, 0, kSlow, kEnglish},
        StartCase{"SameVersionKeepsTheChildsChoice",
                  {{"version", kThisVersion}, {"lang", 2}, {"speed", 1}, {"content", 1}, {"playnum", 5}},
                  "es-MX",
                  2,
                  1,
                  1,
                  5,
                  kFast,
                  kGerman},
        StartCase{"NewVersionStartsOver",
                  {{"version", std::string("0.0.1-old")}, {"lang", 2}, {"speed", 1}, {"playnum", 5}},
                  "es-MX",
                  1,
                  0,
                  0,
                  0,
                  kSlow,
                  kSpanish},
        StartCase{"AVersionStoredAsANumberStartsOver",
                  {{"version", 7}, {"lang", 2}},
                  "en",
                  0,
                  0,
                  0,
                  0,
                  kSlow,
                  kEnglish},
        StartCase{"MissingKeysAreFilledIn",
                  {{"version", kThisVersion}, {"speed", 1}},
                  "de",
                  2,
                  1,
                  0,
                  0,
                  kFast,
                  kGerman},
        StartCase{"OutOfRangeValuesShowFastAndEnglish",
                  {{"version", kThisVersion}, {"lang", 5}, {"speed", 2}, {"content", 0}, {"playnum", 0}},
                  "es",
                  5,
                  2,
                  0,
                  0,
                  kFast,
                  kEnglish}),
    [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

TEST_F(GameTest, TheSettingsButtonsStepTheirValuesAndTheNextSongFollows) {
  startGame();
  ASSERT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), ManagerGame::LANG_ENGLISH);
  tap("/Canvas/ButtonLanguage");
  tap("/Canvas/ButtonSpeed");
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), ManagerGame::LANG_SPANISH_MEXICAN);
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_SPEED), ManagerGame::SPEED_FAST);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonLanguage").sprite->path, kSpanish);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonSpeed").sprite->path, kFast);

  tap("/Canvas/ButtonPlayAbc");
  // Four letters are needed because the fourth is the first that tells the alphabets apart: CH in
  // Spanish, where English has D.
  ASSERT_TRUE(runUntil([&] { return seen.spritesOn(LETTER).size() >= 4; }, 10.0));
  EXPECT_EQ(seen.firstAudio(SONG, "play")->clip, "sounds/song_spanish_letters_fast");
  const auto shown = seen.spritesOn(LETTER);
  EXPECT_EQ(shown[0].sprite, "images/letters/A");
  // The first letter's time belongs to the fast Spanish song, so the letters must follow both new
  // settings and not just the clip.
  EXPECT_NEAR(shown[0].song_time, 6.478f, 0.04f);
  EXPECT_EQ(shown[3].sprite, "images/letters/CH") << "the Spanish alphabet";
}

TEST_F(GameTest, TheChoiceSurvivesARestart) {
  const std::string file = ::testing::TempDir() + "singalong_settings_restart.json";
  // A file left by an earlier run would count as stored choices and shift the steps below.
  std::remove(file.c_str());
  // Opens a new store over the same file, so what it knows after the restart must have been
  // written there. The observer belongs to the store and has to be set again each time.
  const auto openStore = [&] {
    engine::installSettings(
        std::make_unique<engine::Settings>(std::make_unique<platform::posix::FileSettingsStorage>(file)));
    engine::settings().setObserver(&seen);
  };
  openStore();
  startGame();
  // Two taps go from English (0) over Spanish (1) to German (2).
  tap("/Canvas/ButtonLanguage");
  tap("/Canvas/ButtonLanguage");
  tap("/Canvas/ButtonSpeed");
  engine.reset();  // the app closes and starts again, on a device now set to Spanish
  openStore();
  // Differs from the stored choice on purpose: German after this start can come from the file and
  // not from the device.
  device_language = "es";
  startGame();
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_LANG), ManagerGame::LANG_GERMAN);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonLanguage").sprite->path, kGerman);
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonSpeed").sprite->path, kFast);
  tap("/Canvas/ButtonPlay123");
  // The first run played no song, so the first play on record is the one of the restarted game.
  ASSERT_TRUE(runUntil([&] { return seen.firstAudio(SONG, "play") != nullptr; }, 1.0));
  EXPECT_EQ(seen.firstAudio(SONG, "play")->clip, "sounds/song_german_numbers_fast");
  std::remove(file.c_str());
}

TEST_F(GameTest, StepsWrapToTheFirstChoice) {
  startGame();
  // As many languages as the catalog lists.
  const int last_language = static_cast<int>(songCatalog().languages().size()) - 1;
  // With a single language the table's last_language - 1 would be -1, which is out of range and
  // does not step up.
  ASSERT_GE(last_language, 1);
  struct Step {
    const std::string& key;
    const char* button;
    int stored;
    int next;
  };
  // A value that has a next choice goes up by one; the last one and everything out of range go to
  // 0. With three languages 1 gives 2, and 2, 7 and -3 give 0. INT_MAX is there because adding 1
  // before checking the range would overflow.
  const Step steps[] = {
      {ManagerGame::KEY_LANG, "/Canvas/ButtonLanguage", 0, 1},
      {ManagerGame::KEY_LANG, "/Canvas/ButtonLanguage", last_language - 1, last_language},
      {ManagerGame::KEY_LANG, "/Canvas/ButtonLanguage", last_language, 0},
      {ManagerGame::KEY_LANG, "/Canvas/ButtonLanguage", last_language + 5, 0},
      {ManagerGame::KEY_LANG, "/Canvas/ButtonLanguage", -3, 0},
      {ManagerGame::KEY_SPEED, "/Canvas/ButtonSpeed", 0, 1},
      {ManagerGame::KEY_SPEED, "/Canvas/ButtonSpeed", 1, 0},
      {ManagerGame::KEY_SPEED, "/Canvas/ButtonSpeed", 5, 0},
      {ManagerGame::KEY_LANG, "/Canvas/ButtonLanguage", INT_MAX, 0},
      {ManagerGame::KEY_SPEED, "/Canvas/ButtonSpeed", INT_MAX, 0},
      {ManagerGame::KEY_SPEED, "/Canvas/ButtonSpeed", INT_MIN, 0},
  };
  for (const Step& s : steps) {
    // Stored behind the buttons' back, so the press has to step from the store and not from a
    // value remembered since the last tap.
    engine::settings().setInt(s.key, s.stored);
    tap(s.button);
    EXPECT_EQ(engine::settings().getInt(s.key), s.next) << s.key << " from " << s.stored;
  }
}

TEST_F(GameTest, ADamagedStoredLanguagePlaysTheSongThatMatchesItsLetters) {
  storeAsThisVersion(-4, 3);  // out of range: the letters follow the English slow table
  startGame();
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return !seen.spritesOn(LETTER).empty(); }, 12.0));
  EXPECT_EQ(seen.firstAudio(SONG, "play")->clip, "sounds/song_english_letters_slow");
  // 9.63 is the first letter of the slow English song, so the letters and the clip are shown to
  // fall back to the same song; a mismatch would show letters out of time with the singing.
  EXPECT_NEAR(seen.spritesOn(LETTER)[0].song_time, 9.63f, 0.04f);
}

}  // namespace
