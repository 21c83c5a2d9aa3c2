// SPDX-License-Identifier: GPL-3.0-or-later
// The avatar entry's burst on its own: each burst puts 75 copies of one template on the canvas,
// also a second burst before the copies are made again, and a burst without a canvas or
// templates puts nothing anywhere.
#include "game/particle_burst.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene_loader.h"
#include "platform/headless/headless_platform.h"

namespace {

TEST(ParticleBurstTest, EachBurstPutsSeventyFiveCopiesOfOneTemplateOnTheCanvas) {
  engine::EngineConfig config;
  config.assets_root = SINGALONG_ASSETS_DIR;
  engine::Engine e(std::make_unique<platform::headless::HeadlessPlatform>(), config);
  e.setScene(engine::parseScene(
      R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]}]})",
      "scenes/test.json", "test", false));
  engine::Object& canvas_object = *e.scene().find("/Canvas");
  auto* canvas = canvas_object.getComponent<engine::Canvas>();
  std::vector<engine::TemplatePtr> templates;
  for (const char* name : {"burst_stars", "burst_confetti"})
    templates.push_back(engine::loadTemplateFile(e.resources(), name));

  ParticleBurst none;
  none.burst();
  none.attach(&templates, {});
  none.prepare();
  none.burst();
  EXPECT_TRUE(canvas_object.children().empty()) << "no canvas, no copies";

  ParticleBurst burst;
  burst.attach(&templates, canvas->handleAs(canvas));
  burst.prepare();
  EXPECT_TRUE(canvas_object.children().empty()) << "prepared copies wait off the scene";
  burst.burst();
  ASSERT_EQ(canvas_object.children().size(), 75u);
  std::set<std::string> kinds;
  for (const engine::Object* copy : canvas_object.children()) kinds.insert(copy->name());
  EXPECT_EQ(kinds.size(), 1u) << "one template for the whole burst";
  burst.burst();
  EXPECT_EQ(canvas_object.children().size(), 150u) << "a second burst of the song makes its copies then";
}

}  // namespace
