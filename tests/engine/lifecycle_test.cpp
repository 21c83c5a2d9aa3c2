// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>

#include "engine/registry.h"
#include "engine_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Two frames at 60 fps hold one fixed tick at 50 per second (at 0.02 s; the next is at 0.04 s).
TEST_F(ProbeTest, CallsAwakeThenStartThenFixedAndFrameTicks) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tag": "a"}]}]})");
  EXPECT_THAT(takeCalls(), ElementsAre("a:awake"));
  frames(1);  // t = 0.0167: no fixed tick is due yet
  EXPECT_THAT(takeCalls(), ElementsAre("a:start", "a:frame"));
  frames(1);  // t = 0.0333: the tick at 0.02
  EXPECT_THAT(takeCalls(), ElementsAre("a:fixed", "a:frame"));
}

TEST_F(ProbeTest, FixedTicksFollowTheTickLengthNotTheFrameRate) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tag": "a"}]}]})");
  frames(60);  // one second
  EXPECT_EQ(engine->time().fixed_count, 50);
  engine->setTargetFrameRate(30);
  frames(30);
  EXPECT_EQ(engine->time().fixed_count, 100);
}

TEST_F(ProbeTest, InactiveObjectsWaitUntilTheyAreActivated) {
  load(R"({"objects": [
    {"name": "Off", "active": false, "components": [{"type": "Probe", "tag": "off"}],
     "children": [{"name": "Child", "components": [{"type": "Probe", "tag": "child"}]}]},
    {"name": "On", "components": [{"type": "Probe", "tag": "on"}]}]})");
  EXPECT_THAT(takeCalls(), ElementsAre("on:awake"));
  frames(2);
  takeCalls();
  EXPECT_FALSE(at("/Off/Child").activeInHierarchy());

  at("/Off").setActive(true);
  EXPECT_THAT(takeCalls(), ElementsAre("off:awake", "child:awake"));
  frames(1);  // t = 0.05: the tick at 0.04; components tick in the order they joined the scene
  EXPECT_THAT(takeCalls(), ElementsAre("off:start", "child:start", "off:fixed", "child:fixed", "on:fixed",
                                       "off:frame", "child:frame", "on:frame"));

  // Deactivated again: no ticks, and no second awake or start later.
  at("/Off").setActive(false);
  frames(3);
  EXPECT_THAT(takeCalls(), ::testing::Each(::testing::StartsWith("on:")));
  at("/Off").setActive(true);
  frames(1);  // t = 0.1167: no tick due since 0.10
  EXPECT_THAT(takeCalls(), ElementsAre("off:frame", "child:frame", "on:frame"));
}

TEST_F(ProbeTest, DisabledComponentsAreNotTicked) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tag": "a", "enabled": false}]}]})");
  frames(3);
  EXPECT_THAT(takeCalls(), ElementsAre("a:awake"));
  at("/A").components()[0]->enabled = true;
  frames(1);  // t = 0.0667: the tick at 0.06
  EXPECT_THAT(takeCalls(), ElementsAre("a:start", "a:fixed", "a:frame"));
}

// Makes a copy of itself on its first fixed tick, as a controller spawning particles would.
class Spawner : public engine::Component {
 public:
  bool spawned = false;

 protected:
  void fixedTick() override {
    Probe::calls().push_back("spawner:fixed");
    if (spawned) return;
    spawned = true;
    engine::Object& copy = engine::Engine::current().instantiate(*object().children()[0], &object());
    copy.setName("Copy");
    static_cast<Probe*>(copy.components()[0].get())->tag = "copy";
  }
};

}  // namespace

REGISTER_COMPONENT(Spawner);

namespace {

TEST_F(ProbeTest, CopiesMadeDuringATickAwakeAtOnceAndStartBeforeTheirFirstTick) {
  load(R"({"objects": [{"name": "S", "components": [{"type": "Spawner"}],
    "children": [{"name": "Original", "components": [{"type": "Probe", "tag": "orig"}]}]}]})");
  frames(1);
  takeCalls();
  frames(1);  // the fixed tick spawns the copy
  // The copy's awake runs inside the spawner's tick, under the original's tag (fields are copied
  // before awake); it is not ticked in the pass that made it.
  EXPECT_THAT(takeCalls(), ElementsAre("spawner:fixed", "orig:awake", "orig:fixed", "copy:start",
                                       "orig:frame", "copy:frame"));
  frames(1);  // t = 0.05: tick at 0.04
  EXPECT_THAT(takeCalls(),
              ElementsAre("spawner:fixed", "orig:fixed", "copy:fixed", "orig:frame", "copy:frame"));
}

// Spawner has a fixed tick and no frame tick: the passes that leave it out of one kind keep it in
// the other, and keep everyone's order.
TEST_F(ProbeTest, AComponentWithOneKindOfTickKeepsItAndEveryoneKeepsTheirOrder) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tag": "a"}]},
    {"name": "S", "components": [{"type": "Spawner"}],
     "children": [{"name": "Original", "components": [{"type": "Probe", "tag": "orig"}]}]},
    {"name": "B", "components": [{"type": "Probe", "tag": "b"}]}]})");
  static_cast<Spawner*>(at("/S").components()[0].get())->spawned = true;  // it makes no copy here
  frames(4);
  takeCalls();
  frames(3);  // t = 0.1167: ticks at 0.08 and 0.10
  EXPECT_THAT(takeCalls(),
              ElementsAre("a:fixed", "spawner:fixed", "orig:fixed", "b:fixed", "a:frame", "orig:frame",
                          "b:frame", "a:fixed", "spawner:fixed", "orig:fixed", "b:fixed", "a:frame",
                          "orig:frame", "b:frame", "a:frame", "orig:frame", "b:frame"));
  at("/S").components()[0]->enabled = false;
  at("/B").setActive(false);
  frames(2);  // t = 0.15: the tick at 0.12 and 0.14
  EXPECT_THAT(takeCalls(), ElementsAre("a:fixed", "orig:fixed", "a:frame", "orig:frame", "a:fixed",
                                       "orig:fixed", "a:frame", "orig:frame"));
  at("/S").components()[0]->enabled = true;
  at("/B").setActive(true);
  frames(1);  // t = 0.1667: the tick at 0.16
  EXPECT_THAT(takeCalls(), ElementsAre("a:fixed", "spawner:fixed", "orig:fixed", "b:fixed", "a:frame",
                                       "orig:frame", "b:frame"));
}

TEST_F(ProbeTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tag": "a"}],
    "children": [{"name": "B", "components": [{"type": "Probe", "tag": "b"}]}]},
    {"name": "Keep", "components": [{"type": "Probe", "tag": "keep", "other": "/A/B"}]}]})");
  frames(1);
  takeCalls();
  engine::Object& a = at("/A");
  auto handle = a.handle();
  a.destroy();
  EXPECT_EQ(engine->scene().find("/A"), &a) << "still there until the frame ends";
  frames(1);
  // A and B still tick in the frame they are destroyed in; then children go before parents.
  EXPECT_THAT(takeCalls(), ElementsAre("a:fixed", "b:fixed", "keep:fixed", "a:frame", "b:frame", "keep:frame",
                                       "b:destroy", "a:destroy"));
  EXPECT_EQ(engine->scene().find("/A"), nullptr);
  EXPECT_FALSE(handle);
  auto* keep = at("/Keep").getComponent<Probe>();
  EXPECT_EQ(keep->other.get(), nullptr) << "a reference to a destroyed object reads as none";
}

TEST_F(ProbeTest, LoadingASceneReplacesTheOldOneAtTheEndOfTheFrame) {
  engine::EngineConfig config;
  load(R"({"objects": [{"name": "Old", "components": [{"type": "Probe", "tag": "old"}]}]})");
  frames(1);
  takeCalls();
  engine->loadScene("tiny");
  EXPECT_EQ(engine->scene().name(), "test");
  frames(1);
  EXPECT_EQ(engine->scene().name(), "tiny");
  EXPECT_THAT(takeCalls(), ElementsAre("old:fixed", "old:frame", "old:destroy"));
  EXPECT_NE(engine->scene().find("/Canvas/Picture"), nullptr);
}

TEST_F(ProbeTest, FindsActiveObjectsCarryingAComponentInHierarchyOrder) {
  load(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "tag": "a"}], "children": [
      {"name": "A1", "components": [{"type": "Probe", "tag": "a1"}]},
      {"name": "A2", "active": false, "components": [{"type": "Probe", "tag": "a2"}]}]},
    {"name": "B", "components": [{"type": "Probe", "tag": "b"}]}]})");
  std::vector<Probe*> found;
  engine->scene().findAllActive(found);
  std::vector<std::string> tags;
  tags.reserve(found.size());
  for (Probe* p : found) tags.push_back(p->tag);
  EXPECT_THAT(tags, ElementsAre("a", "a1", "b"));
}

TEST_F(ProbeTest, RoutinesResumeOncePerFrameAndAfterTheirWait) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tag": "a"}]}]})");
  auto* probe = at("/A").getComponent<Probe>();
  std::vector<double> steps;
  int step = 0;
  probe->startRoutine([&]() -> engine::Wait {
    steps.push_back(engine->time().time);
    ++step;
    if (step <= 2) return engine::Wait::nextFrame();
    if (step == 3) return engine::Wait::forSeconds(0.5f);
    return engine::Wait::done();
  });
  EXPECT_EQ(steps.size(), 1u) << "the first step runs when the routine starts";
  frames(2);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_NEAR(steps[1], 1.0 / 60, 1e-9);
  EXPECT_NEAR(steps[2], 2.0 / 60, 1e-9);
  frames(29);  // 0.483 s after the wait began: not yet
  EXPECT_EQ(steps.size(), 3u);
  frames(1);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_NEAR(steps[3] - steps[2], 0.5, 1e-6);
  frames(5);
  EXPECT_EQ(steps.size(), 4u) << "done means done";
}

TEST_F(ProbeTest, RoutinesEndWithTheirOwner) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tag": "a"}]},
                       {"name": "B", "components": [{"type": "Probe", "tag": "b"}]}]})");
  int a_steps = 0;
  int b_steps = 0;
  at("/A").getComponent<Probe>()->startRoutine([&] {
    ++a_steps;
    return engine::Wait::nextFrame();
  });
  at("/B").getComponent<Probe>()->startRoutine([&] {
    ++b_steps;
    return engine::Wait::nextFrame();
  });
  frames(1);
  at("/A").destroy();
  at("/B").setActive(false);
  frames(3);
  at("/B").setActive(true);
  frames(3);
  EXPECT_EQ(a_steps, 2);
  EXPECT_EQ(b_steps, 2) << "a deactivated owner ends its routines for good";
}

// A routine the component keeps: started again while it runs, it runs once per frame from its
// new start (not twice), and once it is done it can be started again.
TEST_F(ProbeTest, AKeptRoutineStartedAgainStartsOver) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tag": "a"}]}]})");
  struct Counter : engine::Routine {
    int steps = 0;
    int left = 0;
    engine::Wait resume() override {
      ++steps;
      return --left > 0 ? engine::Wait::nextFrame() : engine::Wait::done();
    }
  } counter;
  auto* probe = at("/A").getComponent<Probe>();
  counter.left = 3;
  probe->startKeptRoutine(counter);
  frames(1);
  counter.left = 3;
  probe->startKeptRoutine(counter);
  EXPECT_EQ(counter.steps, 3);
  frames(5);
  EXPECT_EQ(counter.steps, 5) << "only the new run goes on, and it ends when it says so";
  counter.left = 2;
  probe->startKeptRoutine(counter);
  frames(3);
  EXPECT_EQ(counter.steps, 7);
}

}  // namespace
