// SPDX-License-Identifier: GPL-3.0-or-later
// What a child hears and sees when tapping things that used to answer nothing: the characters
// hop and giggle or boing, and a changed speed or language is heard, not only shown.
#include <gmock/gmock.h>

#include <algorithm>

#include "characters/avatar.h"
#include "engine/rect_transform.h"
#include "game_fixture.h"

namespace {

class TapAnswersTest : public GameTest {
 protected:
  void menu(int lang, int speed) {
    storeAsThisVersion(lang, speed);
    startAtMenu();
    seen.audio.clear();
    seen.writes.clear();
  }

  // The clips started on `object` since the last clear, in order.
  std::vector<std::string> played(const std::string& object) const {
    std::vector<std::string> out;
    for (const Seen::Audio& a : seen.audio) {
      if (a.object == object && a.action == "play") out.push_back(a.clip);
    }
    return out;
  }

  float y(const std::string& path) { return at(path).rect()->anchored_position.y; }

  // The highest a character stands over the next `seconds`, above `before` (where it stands now
  // unless given).
  float rise(const std::string& path, double seconds) { return rise(path, seconds, y(path)); }
  float rise(const std::string& path, double seconds, float before) {
    float top = before;
    const double end = engine->time().time + seconds;
    while (engine->time().time < end) {
      frames(1);
      top = std::max(top, y(path));
    }
    return top - before;
  }

  float volume(const std::string& path) { return component<engine::AudioSource>(path).volume; }
};

TEST_F(TapAnswersTest, EachCharacterOfTheMainScreenHopsAndSaysItsOwnSoundAndChangesNothingElse) {
  menu(0, 0);
  struct Case {
    const char* character;
    const char* sound;
  };
  for (const Case& c : {Case{"/Canvas/Bixo", "sounds/giggle"}, Case{"/Canvas/Dulo", "sounds/boing"}}) {
    seen.audio.clear();
    // Rocking in the menu lifts a character by at most 5 units; a hop by 70.
    const float resting = rise(c.character, 1.0);
    EXPECT_LT(resting, 6.0f) << c.character;
    const float ground = y(c.character);
    tap(c.character);
    EXPECT_GT(rise(c.character, Avatar::HOP_SECONDS, ground), 60.0f) << c.character << " hops";
    EXPECT_LT(rise(c.character, 1.0), 6.0f) << c.character << " is back on the ground, rocking";
    EXPECT_THAT(played(c.character), ::testing::ElementsAre(c.sound));
    EXPECT_LE(volume(c.character), volume(SONG))
        << "no louder a source than the songs'; MixLevelsTest checks how loud each plays";
  }
  EXPECT_TRUE(game().inMenu()) << "still the menu";
  EXPECT_TRUE(seen.writes.empty());
  EXPECT_EQ(seen.firstAudio(SONG, "play"), nullptr);
}

TEST_F(TapAnswersTest, TappingAgainWhileTheCharacterIsInTheAirNeitherDropsItNorCutsItsSound) {
  menu(0, 0);
  const float ground = y("/Canvas/Bixo");
  tap("/Canvas/Bixo");
  frames(10);  // near the top of the hop
  ASSERT_GT(y("/Canvas/Bixo") - ground, 50.0f);
  // A child's second tap, then the rest of the hop. A hop moves at most 4 x 70 / 0.4 = 700
  // units a second (14 a tick): a restart would drop the character by some 50 units at once.
  const engine::Vec2 finger = engine::Ui::screenPosition(*engine, at("/Canvas/Bixo"));
  float biggest_drop = 0.0f;
  for (int i = 0; i < 40; ++i) {
    if (i == 0) engine->input().pointerDown(finger);
    if (i == 1) engine->input().pointerUp(finger);
    const float before = y("/Canvas/Bixo");
    frames(1);
    biggest_drop = std::max(biggest_drop, before - y("/Canvas/Bixo"));
  }
  EXPECT_LT(biggest_drop, 16.0f);
  EXPECT_THAT(played("/Canvas/Bixo"), ::testing::ElementsAre("sounds/giggle")) << "said once, whole";
  // Back on the ground, a tap is a new hop with its sound.
  tap("/Canvas/Bixo");
  EXPECT_GT(rise("/Canvas/Bixo", Avatar::HOP_SECONDS, ground), 60.0f);
  EXPECT_THAT(played("/Canvas/Bixo"), ::testing::ElementsAre("sounds/giggle", "sounds/giggle"));
}

TEST_F(TapAnswersTest, ACharacterTappedDuringASongHopsOnTopOfItsDance) {
  menu(0, 0);
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return song().isPlaying(); }, 2.0));
  frames(60);
  seen.audio.clear();
  const float ground = y("/Canvas/Dulo");
  tap("/Canvas/Dulo");
  // The song's sway lifts the character by at most 5 units too.
  EXPECT_GT(rise("/Canvas/Dulo", Avatar::HOP_SECONDS, ground), 60.0f);
  EXPECT_THAT(played("/Canvas/Dulo"), ::testing::ElementsAre("sounds/boing"));
  EXPECT_TRUE(song().isPlaying()) << "the song goes on";
}

TEST_F(TapAnswersTest, TheDotPicturesFriendHopsAndGigglesWithoutStartingALine) {
  makeEngine();
  ASSERT_TRUE(engine->loadSceneNow("sceneTraceo"));
  frames(60);
  seen.audio.clear();
  const float ground = y("/CanvasBack/Buddy");
  tap("/CanvasBack/Buddy");
  EXPECT_GT(rise("/CanvasBack/Buddy", Avatar::HOP_SECONDS, ground), 60.0f);
  EXPECT_THAT(played("/CanvasBack/Buddy"), ::testing::ElementsAre("sounds/giggle"));
  EXPECT_TRUE(played("/Audio/LineStart").empty()) << "a tap on the friend is no trace";
  EXPECT_LE(volume("/CanvasBack/Buddy"), 1.0f) << "no louder a source than the songs'";
}

TEST_F(TapAnswersTest, TheSpeedButtonPlaysTheNewSpeedsJingle) {
  menu(0, 0);
  tap("/Canvas/ButtonSpeed");
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonSpeed").sprite->path, "images/ui/button_speed_fast");
  tap("/Canvas/ButtonSpeed");
  EXPECT_EQ(component<engine::Image>("/Canvas/ButtonSpeed").sprite->path, "images/ui/button_speed_slow");
  EXPECT_THAT(played("/AudioSetting"), ::testing::ElementsAre("sounds/speed_fast", "sounds/speed_slow"));
  EXPECT_LT(volume("/AudioSetting"), volume(SONG));
}

TEST_F(TapAnswersTest, TheLanguageButtonSaysEachNewLanguagesNameInThatLanguage) {
  menu(0, 0);
  // Round the catalog's languages from the first: each one's picture and its name said, the
  // first's last.
  const std::vector<SongCatalog::Language>& languages = songCatalog().languages();
  ASSERT_GE(languages.size(), 2u);
  std::vector<std::string> said;
  for (std::size_t i = 1; i <= languages.size(); ++i) {
    const SongCatalog::Language& next = languages[i % languages.size()];
    tap("/Canvas/ButtonLanguage");
    EXPECT_EQ(component<engine::Image>("/Canvas/ButtonLanguage").sprite->path, next.button);
    said.push_back("sounds/" + next.said);
  }
  EXPECT_EQ(played("/AudioSetting"), said);
  EXPECT_EQ(said.back(), "sounds/names/en/language") << "the first language is English";
}

}  // namespace
