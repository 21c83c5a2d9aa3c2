// SPDX-License-Identifier: GPL-3.0-or-later
// The play buttons' slides: never cancelled, two of one button may run at once; and the menu
// that comes back when the song chosen cannot play.
#include <gmock/gmock.h>

#include "game/button_slide.h"
#include "game_fixture.h"
#include "support/asset_copy.h"
#include "support/engine_fixture.h"

namespace {

class ButtonSlidesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    load(R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "B", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
  }
  engine::Button& button() { return *at("/Canvas/B").getComponent<engine::Button>(); }
  float height() { return slidePosition(button()).y; }
  // The heights the button shows, one a frame, for `n` frames.
  std::vector<float> path(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      engine->frame();
      out.push_back(height());
    }
    return out;
  }
  ButtonSlides slides;
};

TEST_F(ButtonSlidesTest, ASlideUnderWayRunsOnBesideASecondOfTheSameButton) {
  engine::Button& b = button();
  slides.start(b, b.handleAs(&b), 900.0f, 1.0f, 30.0f);
  path(3);
  const float before = height();
  ASSERT_GT(before, 0.0f);
  slides.start(b, b.handleAs(&b), -90.0f, -1.0f, 30.0f);
  const std::vector<float> both = path(40);
  // Each frame the first slide steps its own height up, then the second its own down from where
  // it first found the button (30 above `before`); once the second has reached -90 the first
  // takes the button on to its end.
  EXPECT_EQ(both[0], before);
  EXPECT_EQ(both[1], before - 30.0f);
  EXPECT_THAT(both, ::testing::Contains(-90.0f));
  EXPECT_EQ(both.back(), 900.0f) << "the first slide was not cancelled";
}

TEST_F(ButtonSlidesTest, ASlideAfterTheRunningOnesWaitsForThemToEnd) {
  engine::Button& b = button();
  slides.start(b, b.handleAs(&b), 300.0f, 1.0f, 30.0f);
  path(3);
  slides.start(b, b.handleAs(&b), -90.0f, -1.0f, 30.0f, true);
  const std::vector<float> after = path(40);
  const auto top = std::find(after.begin(), after.end(), 300.0f);
  ASSERT_NE(top, after.end());
  EXPECT_TRUE(std::is_sorted(after.begin(), top)) << "only the first slide moved it until it ended";
  EXPECT_EQ(after.back(), -90.0f);
}

TEST_F(ButtonSlidesTest, MoreSlidesAtOnceThanAreKeptAllRun) {
  engine::Button& b = button();
  for (std::size_t i = 0; i <= ButtonSlides::kKept; ++i) slides.start(b, b.handleAs(&b), 300.0f, 1.0f, 30.0f);
  path(20);
  EXPECT_EQ(height(), 300.0f);
}

// A catalog that cannot be read leaves no song to play: a press slides the play buttons out and
// back, and the menu takes presses again.
TEST_F(GameTest, WithoutASongToPlayThePlayButtonsComeBackToTheirPlace) {
  const AssetCopy assets("no_songs", SINGALONG_ASSETS_DIR);
  assets.write("songs.json", "{}");
  makeEngine(assets.str());
  startGame();
  engine::Object& abc = at("/Canvas/ButtonPlayAbc");
  engine::Object& b123 = at("/Canvas/ButtonPlay123");
  const engine::Vec3 rest = abc.transform().position();
  const engine::Vec3 rest_123 = b123.transform().position();
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return abc.transform().position().y > rest.y + 100.0f; }, 1.0)) << "it slid out";
  ASSERT_TRUE(runUntil([&] { return menuReady(); }, 3.0)) << "the menu takes presses again";
  EXPECT_EQ(abc.transform().position(), rest);
  EXPECT_EQ(b123.transform().position(), rest_123);
  EXPECT_TRUE(component<engine::Button>("/Canvas/ButtonPlayAbc").interactable);
  EXPECT_EQ(seen.firstAudio(SONG, "play"), nullptr);
  EXPECT_THAT(lines(), ::testing::Contains(::testing::HasSubstr("there are no songs to play")));
}

}  // namespace
