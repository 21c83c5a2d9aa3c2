// SPDX-License-Identifier: GPL-3.0-or-later
// A grown-up leaves a song early with the small home button, held for a moment; a child's tap
// on it does nothing.
#include <gmock/gmock.h>

#include "engine/hold_button.h"
#include "engine/ring_fill.h"
#include "game_fixture.h"

namespace {

constexpr const char* LEAVE = "/Canvas/ButtonLeave";

class LeaveSongTest : public GameTest {
 protected:
  void menu() { startAtMenu(); }

  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  engine::Vec3 place(const std::string& path) { return at(path).transform().position(); }

  // A finger on the way out of a song for `seconds`, then lifted.
  void hold(double seconds) { ring_seen = std::max(ring_seen, SceneDriver::hold(LEAVE, seconds)); }

  int ring_seen = 0;
};

TEST_F(LeaveSongTest, AHeldHomeButtonLeavesTheSongForTheMenuAtRestAndATapDoesNothing) {
  menu();
  EXPECT_FALSE(shown(LEAVE)) << "not in the menu";
  const engine::Vec3 abc_rest = place("/Canvas/ButtonPlayAbc");
  const engine::Vec3 b123_rest = place("/Canvas/ButtonPlay123");
  engine::settings().setInt(ManagerGame::KEY_PLAYNUM, 3);

  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return !seen.spritesOn(LETTER).empty(); }, 20.0)) << "the letters have begun";
  ASSERT_TRUE(shown(LEAVE));
  const engine::Vec2 corner = engine::Ui::screenPosition(*engine, at(LEAVE));
  EXPECT_LT(corner.x, screen_size.x * 0.2f);
  EXPECT_LT(corner.y, screen_size.y * 0.2f) << "in the top left corner";

  // A child's tap, and a hold given up after a second: the song plays on.
  tap(LEAVE);
  hold(1.0);
  EXPECT_GE(ring_seen, 15) << "the ring filled while held";
  EXPECT_EQ(component<engine::RingFill>(std::string(LEAVE) + "/Ring").shownSegments(), 0) << "and emptied";
  frames(30);
  EXPECT_TRUE(song().isPlaying());
  EXPECT_EQ(game().currentState(), 5);

  // Held for the full moment, about a second and a half.
  const float moment = component<engine::HoldButton>(LEAVE).hold_seconds;
  EXPECT_NEAR(moment, 1.5f, 0.25f);
  hold(moment);
  const std::size_t letters = seen.spritesOn(LETTER).size();
  EXPECT_FALSE(song().isPlaying()) << "the sound stops at once";
  ASSERT_NE(seen.firstAudio(SONG, "stop"), nullptr);
  frames(60);
  EXPECT_TRUE(game().inMenu()) << "the menu";
  EXPECT_TRUE(component<engine::AudioSource>("/AudioIntroLoop").isPlaying());
  EXPECT_FALSE(shown(LEAVE));
  EXPECT_FALSE(shown("/Canvas/LetterBoxWood"));
  EXPECT_FALSE(shown("/Canvas/Note1"));
  EXPECT_FALSE(shown("/Canvas/RattleRed"));
  EXPECT_TRUE(shown("/Canvas/ButtonSpeed"));
  EXPECT_TRUE(shown("/Canvas/ButtonLanguage"));
  EXPECT_TRUE(component<engine::Button>("/Canvas/ButtonPlayAbc").interactable);
  EXPECT_TRUE(component<engine::Button>("/Canvas/ButtonPlay123").interactable);
  EXPECT_EQ(place("/Canvas/ButtonPlayAbc"), abc_rest);
  EXPECT_EQ(place("/Canvas/ButtonPlay123"), b123_rest);
  // It stays so: no more letters, no connect-the-dots, and the song does not count as played.
  frames(60 * 10);
  EXPECT_EQ(seen.spritesOn(LETTER).size(), letters);

  EXPECT_EQ(seen.scenes, (std::vector<std::string>{"sceneGame"}));
  EXPECT_EQ(engine::settings().getInt(ManagerGame::KEY_PLAYNUM), 3);

  // The next song starts from its beginning, its first number on the red box.
  tap("/Canvas/ButtonPlay123");
  ASSERT_TRUE(runUntil([&] { return seen.spritesOn(LETTER).size() > letters; }, 20.0));
  const Seen::Sprite first = seen.spritesOn(LETTER)[letters];
  EXPECT_EQ(first.sprite, "images/numbers/1");
  EXPECT_EQ(first.box, engine::toColor(BOX_RED));
  EXPECT_TRUE(shown(LEAVE));
}

}  // namespace
