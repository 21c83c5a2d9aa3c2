// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen under small and big hands: presses that drift, a hold while another finger
// taps, and the music resting on a screen nobody touches.
#include <gmock/gmock.h>

#include "engine/draw_list.h"
#include "engine/hold_button.h"
#include "game/idle_music_fade.h"
#include "game_fixture.h"

namespace {

constexpr const char* ABC = "/Canvas/ButtonPlayAbc";
constexpr const char* LEAVE = "/Canvas/ButtonLeave";
constexpr const char* INTRO = "/AudioIntroLoop";

class MainTouchTest : public GameTest {
 protected:
  void menu() {
    startAtMenu();
    seen.writes.clear();
  }
  engine::Vec2 centreOf(const std::string& path) { return engine::Ui::screenPosition(*engine, at(path)); }
  bool contentWritten() {
    for (const Seen::Write& w : seen.writes) {
      if (w.key == ManagerGame::KEY_CONTENT) return true;
    }
    return false;
  }
  // The quad of a button's own picture in this frame.
  engine::DrawQuad pictureOf(const std::string& path) {
    engine::DrawList list;
    engine::buildDrawList(*engine, list);
    const engine::Sprite* sprite = component<engine::Image>(path).sprite.get();
    for (const engine::DrawQuad& q : list.quads) {
      if (q.sprite == sprite) return q;
    }
    ADD_FAILURE() << path << " is not drawn";
    return {};
  }
  engine::AudioSource& intro() { return component<engine::AudioSource>(INTRO); }
};

TEST_F(MainTouchTest, APressOnAPlayButtonShowsAtOnceAndAnEightyPixelDriftStillPlays) {
  menu();
  const engine::DrawQuad rest = pictureOf(ABC);
  const engine::Vec2 p = centreOf(ABC);
  engine->input().pointerDown(p);
  frames(1);
  const engine::DrawQuad pressed = pictureOf(ABC);
  EXPECT_LT(pressed.color.r, rest.color.r);
  EXPECT_LT(pressed.corners[1].x - pressed.corners[0].x, rest.corners[1].x - rest.corners[0].x);
  // The finger slides 80 px to the side (the button is 135 px across at 1280 x 720) and lifts.
  for (int i = 1; i <= 8; ++i) {
    engine->input().pointerMove(p + engine::Vec2{10.0f * static_cast<float>(i), 0.0f});
    frames(1);
  }
  EXPECT_LT(pictureOf(ABC).color.r, rest.color.r) << "still pressed";
  EXPECT_FALSE(contentWritten()) << "nothing fires before the lift";
  engine->input().pointerUp(p + engine::Vec2{80.0f, 0.0f});
  frames(2);
  EXPECT_TRUE(contentWritten()) << "the song begins as for a tap";
}

TEST_F(MainTouchTest, AParentsHoldLeavesTheSongWhileAChildTapsAndTheFingerDrifts) {
  menu();
  tap(ABC);
  ASSERT_TRUE(runUntil([&] { return at(LEAVE).activeInHierarchy(); }, 20.0));
  frames(30);
  engine::Input& input = engine->input();
  const engine::Vec2 p = centreOf(LEAVE);
  const engine::Vec2 child = centreOf("/Canvas/Bixo");
  input.pointerDown(p, 1);
  frames(1);
  EXPECT_LT(pictureOf(LEAVE).color.r, component<engine::Image>(LEAVE).color.r)
      << "the button shows it is held";
  for (int f = 0; f < 100 && engine->scene().name() == "sceneGame" && !game().inMenu(); ++f) {
    if (f % 10 == 0) input.pointerDown(child + engine::Vec2{static_cast<float>(f), 0.0f}, 2);
    if (f % 10 == 3) input.pointerUp(child + engine::Vec2{static_cast<float>(f), 0.0f}, 2);
    // The parent's finger drifts 40 px down and to the side while it waits.
    input.pointerMove(
        p + engine::Vec2{0.4f * static_cast<float>(f % 100), 0.4f * static_cast<float>(f % 100)}, 1);
    frames(1);
  }
  EXPECT_TRUE(game().inMenu()) << "the hold left the song for the menu";
}

TEST_F(MainTouchTest, TheMenuMusicFadesAfterThreeUntouchedMinutesAndComesBackAtATouch) {
  menu();
  ASSERT_TRUE(intro().isPlaying());
  const float volume = intro().volume;
  ASSERT_GT(volume, 0.0f);
  // Nearly three minutes, in tenths of a second: the music plays on at its volume.
  const double start = engine->time().time;
  while (engine->time().time - start < 175.0) frames(1, 0.1);
  EXPECT_FLOAT_EQ(intro().volume, volume);
  while (engine->time().time - start < 190.0) frames(1, 0.1);
  EXPECT_FLOAT_EQ(intro().volume, 0.0f) << "faded out";
  EXPECT_TRUE(intro().isPlaying()) << "still there, only silent";
  EXPECT_TRUE(game().inMenu()) << "the rest of the screen is as it was";

  // A touch on the sky at the right edge brings it back at once.
  engine->input().pointerDown({1260.0f, 400.0f});
  frames(1);
  EXPECT_FLOAT_EQ(intro().volume, volume);
  engine->input().pointerUp({1260.0f, 400.0f});
  frames(1);
  EXPECT_FLOAT_EQ(intro().volume, volume);
  EXPECT_TRUE(game().inMenu());
}

}  // namespace
