// SPDX-License-Identifier: GPL-3.0-or-later
// A page hidden during a song (another tab, the phone locked): no time passes and the song
// waits where it was, then goes on with its letters in step; hidden while turned upright, it
// stays paused until it is both shown and turned back.
#include "game/game_fixture.h"

namespace {

using HiddenPageTest = GameTest;

TEST_F(HiddenPageTest, AHiddenPageStopsTheClockAndTheSongGoesOnInStepWhenShown) {
  startSong();
  const double time = engine->time().time;
  const float song_time = song().time();
  const std::size_t sprites = seen.sprites.size();
  engine->setHidden(true);
  frames(1500);  // 25 s of frames a browser might still give a hidden page
  tap("/Canvas/ButtonPlay123");
  EXPECT_EQ(engine->time().time, time) << "no time passes";
  EXPECT_EQ(song().time(), song_time) << "the song waits where it was";
  EXPECT_EQ(seen.sprites.size(), sprites) << "no letters come while hidden";

  engine->setHidden(false);
  frames(600);
  EXPECT_NEAR(engine->time().time, time + 10.0, 1e-6);
  EXPECT_NEAR(song().time(), song_time + 10.0f, 0.05f);
  // Every letter since came at its own time by the song's clock, none in a rush.
  for (std::size_t i = sprites; i < seen.sprites.size(); ++i) {
    const Seen::Sprite& s = seen.sprites[i];
    if (s.object != LETTER || s.sprite.empty()) continue;
    EXPECT_GT(s.time, time) << s.sprite;
    EXPECT_LT(s.song_time, song_time + 10.1f) << s.sprite;
  }
  const auto letters = seen.spritesOn(LETTER);
  ASSERT_GE(letters.size(), 2u);
  for (std::size_t i = 1; i < letters.size(); ++i) {
    if (letters[i].time > time && !letters[i].sprite.empty() && !letters[i - 1].sprite.empty()) {
      EXPECT_GT(letters[i].time - letters[i - 1].time, 0.2) << letters[i].sprite << " rushed after the pause";
    }
  }
}

TEST_F(HiddenPageTest, HiddenWhileUprightTheSongWaitsUntilShownAndTurnedBack) {
  startSong();
  const float song_time = song().time();
  // Each order of being shown and turned back: the song waits for both.
  for (const bool shown_first : {true, false}) {
    SCOPED_TRACE(shown_first ? "shown first" : "turned first");
    const float before = song().time();
    fixture_platform->setScreenSize({390.0f, 844.0f});
    frames(2);
    engine->setHidden(true);
    frames(60);
    if (shown_first) {
      engine->setHidden(false);
    } else {
      fixture_platform->setScreenSize({1280.0f, 720.0f});
    }
    frames(120);
    EXPECT_EQ(song().time(), before) << "one of the two still holds the song";
    if (shown_first) {
      fixture_platform->setScreenSize({1280.0f, 720.0f});
    } else {
      engine->setHidden(false);
    }
    frames(60);
    EXPECT_NEAR(song().time(), before + 1.0f, 0.05f);
    EXPECT_TRUE(song().isPlaying());
  }
  EXPECT_NEAR(song().time(), song_time + 2.0f, 0.1f);
}

}  // namespace
