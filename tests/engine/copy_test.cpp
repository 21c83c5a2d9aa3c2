// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>

#include "engine/scene_loader.h"
#include "engine_fixture.h"

namespace {

// The holder has no probe of its own, so the calls checked below come from the template and its
// copy alone.
TEST_F(ProbeTest, CopiesOfATemplateCarryFieldsAndPointIntoTheCopy) {
  load(R"({"objects": [{"name": "Holder"}]})");
  auto spark = engine::loadTemplateFile(engine->resources(), "spark");
  ASSERT_NE(spark, nullptr);
  engine::Object& copy = engine->instantiate(*spark, &at("/Holder"));

  auto* outer = copy.getComponent<Probe>();
  auto* inner = copy.find("Inner")->getComponent<Probe>();
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(outer->tag, "spark");
  EXPECT_EQ(outer->count, 7);
  EXPECT_THAT(inner->numbers, ::testing::ElementsAre(1, 2, 3));
  EXPECT_EQ(outer->other.get(), copy.find("Inner")) << "object references point into the copy";
  EXPECT_EQ(outer->partner.get(), inner) << "component references point into the copy";
  EXPECT_FLOAT_EQ(copy.transform().localPosition().y, 2.0f);
  EXPECT_EQ(copy.path(), "/Holder/Spark");
  // Loading the template wakes nothing; only the copy's probes wake, the parent before its child.
  EXPECT_THAT(takeCalls(), ::testing::ElementsAre("spark:awake", "inner:awake"));

  // A second copy is independent of the first.
  engine::Object& again = engine->instantiate(*spark, nullptr);
  // Written on the second copy and read on the first: fields shared between them would turn the 7
  // into 1.
  again.getComponent<Probe>()->count = 1;
  EXPECT_EQ(outer->count, 7);
  EXPECT_EQ(again.getComponent<Probe>()->other.get(), again.find("Inner"));
}

TEST_F(ProbeTest, CopiesOfSceneObjectsKeepReferencesThatPointOutside) {
  load(R"({"objects": [
    {"name": "Target"},
    {"name": "Original", "components": [{"type": "Probe", "tag": "o", "other": "/Target"}]}]})");
  // The target lies outside the copied object and so has no counterpart in the copy; the reference
  // must keep leading to the same object.
  engine::Object& copy = engine->instantiate(at("/Original"), nullptr);
  const Probe* probe = copy.getComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->other.get(), &at("/Target"));
}

TEST_F(ProbeTest, CopiesKeepInactiveChildrenAsleep) {
  load(R"({"objects": [{"name": "Original", "components": [{"type": "Probe", "tag": "o"}],
    "children": [{"name": "Off", "active": false, "components": [{"type": "Probe", "tag": "off"}]}]}]})");
  // Drops what loading the original recorded, so the next check sees the copy's calls only.
  takeCalls();
  engine::Object& copy = engine->instantiate(at("/Original"), nullptr);
  // An awake of the inactive child would appear here as a second entry.
  EXPECT_THAT(takeCalls(), ::testing::ElementsAre("o:awake"));
  EXPECT_FALSE(copy.find("Off")->activeSelf());
}

}  // namespace
