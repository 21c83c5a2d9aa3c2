// SPDX-License-Identifier: GPL-3.0-or-later
// Variants of the real scene with other shapes and values, for the rules that the scene's own
// content does not reach: text order of names, two-dot shapes, no shapes, no arrow, a strict
// direction tolerance.
#include <gmock/gmock.h>

#include "traceo_fixture.h"

namespace {

using ::testing::ElementsAre;

class TraceoRulesTest : public TraceoTest {
 protected:
  // Segments until the shape is celebrated, then until the next shape or scene.
  void playShape() {
    for (int i = 0; i < 20 && !shown(CELEBRATION); ++i) traceSegment();
    ASSERT_TRUE(shown(CELEBRATION));
    ASSERT_TRUE(
        runUntil([&] { return engine->scene().name() != "sceneTraceoVariant" || !shown(CELEBRATION); }, 5.0));
  }
};

TEST_F(TraceoRulesTest, ShapesPlayInTextOrderOfTheirNamesAndTwoDotsMakeTwoSegments) {
  const std::vector<engine::Vec2> two{{-300, 0}, {300, 0}};
  startVariant({{"s2", two}, {"s10", two}, {"s1", two}}, {{"celeration_time", 0.5}}, 0);
  std::vector<std::string> order;
  while (engine->scene().name() == "sceneTraceoVariant" && order.size() < 4) {
    order.push_back(shownShapes().at(0));
    const engine::Vec3 d0 = world(START);
    const engine::Vec3 d1 = world(END);
    traceSegment();
    traceSegment();
    frames(2);
    ASSERT_TRUE(shown(CELEBRATION)) << "d0 to d1 and back closes a two-dot shape";
    const auto fixed = fixedLines();
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[1]->getPosition(0).xy(), d1.xy());
    EXPECT_EQ(fixed[1]->getPosition(1).xy(), d0.xy());
    ASSERT_TRUE(
        runUntil([&] { return engine->scene().name() != "sceneTraceoVariant" || !shown(CELEBRATION); }, 2.0));
  }
  EXPECT_THAT(order, ElementsAre("s1", "s10", "s2"));
  EXPECT_EQ(engine->scene().name(), "sceneGame");
}

TEST_F(TraceoRulesTest, ASceneWithoutShapesReturnsToTheMainSceneAtOnce) {
  startVariant({}, nlohmann::json::object(), 0);
  EXPECT_EQ(engine->scene().name(), "sceneGame");
  EXPECT_THAT(heard.scenes, ElementsAre("sceneTraceoVariant", "sceneGame"));
}

TEST_F(TraceoRulesTest, WithoutArrowShapesTheArrowKeepsItsSceneStateUntilTheFirstCelebrationHidesIt) {
  const std::vector<engine::Vec2> square{{-300, -300}, {300, -300}, {300, 300}, {-300, 300}};
  startVariant({{"a", square}, {"b", square}}, {{"num_shapes_to_show_arrows", 0}, {"celeration_time", 0.5}},
               0);
  const engine::Vec3 placed = world(ARROW);
  EXPECT_TRUE(shown(ARROW)) << "the scene shows it";
  EXPECT_EQ(world(ARROW), placed);
  traceSegment();
  EXPECT_NE(world(ARROW), placed) << "a completed segment still moves the arrow along";
  playShape();
  EXPECT_THAT(shownShapes(), ElementsAre("b"));
  EXPECT_FALSE(shown(ARROW));
}

TEST_F(TraceoRulesTest, ReachingTheEndWhileTheDirectionIsWrongCompletesTheSegmentAndStaysSad) {
  const std::vector<engine::Vec2> line{{-300, 0}, {300, 0}, {300, 350}};
  startVariant({{"a", line}}, {{"angle_too_far_off", 10.0}}, 0);
  const engine::Vec3 e0 = world(END);
  // Pressed above the marker and arriving below the end marker: about 23 degrees off.
  press(world(START) + engine::Vec3(0.0f, 1.0f, 0.0f));
  dragTo(e0 + engine::Vec3(-0.3f, -0.7f, 0.0f));
  frames(2);
  ASSERT_EQ(fixedLines().size(), 1u);
  EXPECT_TRUE(playing(MUSIC_BAD));
  EXPECT_TRUE(shown(FACE_SAD));
  EXPECT_TRUE(shown(BG_BAD));
  lift();
  EXPECT_TRUE(playing(MUSIC_BAD)) << "the phase stays until the next press";
  press(world(START));
  EXPECT_TRUE(playing(MUSIC_GOOD));
  EXPECT_FALSE(playing(MUSIC_BAD));
  EXPECT_TRUE(shown(FACE_HAPPY));
}

}  // namespace
