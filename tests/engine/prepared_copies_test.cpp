// SPDX-License-Identifier: GPL-3.0-or-later
// Copies made ahead and handed out later: what a taken copy holds, and where it goes.
#include "engine/prepared_copies.h"

#include <gmock/gmock.h>

#include "engine/line_renderer.h"
#include "engine/scene_loader.h"
#include "engine_fixture.h"

namespace {

// Checks engine::PreparedCopies on scene objects and on a template. A test loads a scene, calls
// prepare with an original, a number of copies and a parent, then calls take, whose flag says
// whether the copy keeps its world placement. Between the two calls the original is changed or
// destroyed, which shows that a taken copy follows the original as it is at that moment. The Probe
// log tells when hooks run, so it is emptied before the step that is measured.
TEST_F(ProbeTest, ACopyOfASceneObjectTakenLaterIsTheCopyInstantiateWouldMakeThen) {
  load(R"({"objects": [
    {"name": "Target"},
    {"name": "Lines"},
    {"name": "Live", "components": [{"type": "LineRenderer"},
                                    {"type": "Probe", "tag": "live", "other": "/Live/Tip", "partner": "/Live/Tip"}],
     "children": [{"name": "Tip", "components": [{"type": "Probe", "tag": "tip"}]}]}]})");
  engine::Object& live = at("/Live");
  engine::PreparedCopies copies;
  copies.prepare(live, 2, at("/Lines"));
  EXPECT_EQ(copies.ready(), 2u);
  // Drops what the load and prepare logged, so the check after take sees only the hooks that take
  // itself sets off.
  takeCalls();

  // Everything the live line changes after the copies were made, every registered field included.
  auto& line = *live.getComponent<engine::LineRenderer>();
  line.positions = {{1.0f, 2.0f, 0.0f}, {3.0f, 4.0f, 0.5f}};
  line.start_color = {0.1f, 0.2f, 0.3f, 1.0f};
  line.end_color = {0.4f, 0.5f, 0.6f, 0.7f};
  line.width = 0.25f;
  line.use_world_space = false;
  line.sorting_order = 9;
  line.enabled = false;
  live.getComponent<Probe>()->count = 5;
  // The reference that pointed inside the tree now leaves it, while partner still points at the
  // tree's own Tip. The two kinds are checked apart below.
  live.getComponent<Probe>()->other = at("/Target").handle();
  live.transform().setLocalPosition({7.0f, 8.0f, 0.0f});

  engine::Object* taken = copies.take(false);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(copies.ready(), 1u);
  EXPECT_EQ(taken->parent(), &at("/Lines"));
  EXPECT_THAT(takeCalls(), ::testing::ElementsAre("live:awake", "tip:awake")) << "it wakes as it joins";
  // Made after the log was read, so nothing it logs mixes in with the hooks of the taken copy.
  const engine::Object& fresh = engine->instantiate(live, nullptr);
  const auto& a = *taken->getComponent<engine::LineRenderer>();
  const auto& b = *fresh.getComponent<engine::LineRenderer>();
  EXPECT_EQ(a.positions, b.positions);
  EXPECT_EQ(a.start_color, b.start_color);
  EXPECT_EQ(a.end_color, b.end_color);
  EXPECT_EQ(a.width, 0.25f);
  EXPECT_FALSE(a.use_world_space);
  EXPECT_EQ(a.sorting_order, 9);
  EXPECT_FALSE(a.enabled);
  const Probe& probe = *taken->getComponent<Probe>();
  EXPECT_EQ(probe.count, 5);
  EXPECT_EQ(probe.other.get(), &at("/Target")) << "a reference out of the tree stays";
  EXPECT_EQ(probe.partner.get(), taken->find("Tip")->getComponent<Probe>())
      << "one inside points into the copy";
  EXPECT_EQ(taken->transform().localPosition(), engine::Vec3(7.0f, 8.0f, 0.0f));
}

TEST_F(ProbeTest, PastItsCopiesOrAfterTheOriginalChangedShapeTheStoreCopiesAnew) {
  load(R"({"objects": [{"name": "Lines"},
    {"name": "Live", "components": [{"type": "Probe", "tag": "live"}]}]})");
  engine::PreparedCopies copies;
  copies.prepare(at("/Live"), 1, at("/Lines"));
  // The one copy is already prepared, so it lacks this child.
  at("/Live").addChild("Added").addComponent<Probe>().tag = "added";
  engine::Object* first = copies.take(false);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->find("Added"), nullptr) << "the prepared copy no longer had the original's shape";
  engine::Object* second = copies.take(false);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->find("Added"), nullptr);
  // Just the two taken copies hang under the parent; the outdated prepared one is not left among
  // its children.
  EXPECT_EQ(at("/Lines").children().size(), 2u);

  at("/Live").destroy();
  frames(1);
  EXPECT_EQ(copies.take(false), nullptr) << "nothing left to copy";
  engine::PreparedCopies empty;
  EXPECT_EQ(empty.take(false), nullptr);
}

TEST_F(ProbeTest, ACopyOfATemplateTakenKeepingTheWorldPlacementSitsWhereTheTemplateSays) {
  // The offset and the scale of 2 make the two placements differ, which a parent at the origin
  // would not.
  load(R"({"objects": [{"name": "Holder", "transform": {"position": [10, 0, 0], "scale": [2, 2, 1]}}]})");
  auto spark = engine::loadTemplateFile(engine->resources(), "spark");
  ASSERT_NE(spark, nullptr);
  engine::PreparedCopies copies;
  copies.prepare(spark, 3, at("/Holder"));
  engine::Object* kept = copies.take(true);
  engine::Object* local = copies.take(false);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(kept->transform().position(), engine::Vec3(1.0f, 2.0f, 0.0f)) << "the template's placement";
  EXPECT_EQ(kept->transform().lossyScale(), engine::Vec3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(local->transform().localPosition(), engine::Vec3(1.0f, 2.0f, 0.0f));
  // The local position passes through Holder: 10 + 2 * 1 = 12 and 0 + 2 * 2 = 4. The copy that
  // kept its world placement stays at (1, 2, 0) instead.
  EXPECT_EQ(local->transform().position(), engine::Vec3(12.0f, 4.0f, 0.0f));
  EXPECT_EQ(kept->getComponent<Probe>()->partner.get(), kept->find("Inner")->getComponent<Probe>());
  EXPECT_EQ(copies.ready(), 1u);
}

}  // namespace
