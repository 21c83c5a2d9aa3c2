// SPDX-License-Identifier: GPL-3.0-or-later
// A scene read ahead: loadScene takes it as it was read, a failure is said once (when read),
// and a read-ahead that another load overtook is let go. A port that fetches a scene's files
// apart (the browser) has the scene entered, and read ahead, only once they are all there.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/asset_copy.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A port that fetches scenes' files: each scene named here stands as given, the others are here.
class FetchingPlatform : public platform::headless::HeadlessPlatform {
 public:
  explicit FetchingPlatform(const std::map<std::string, engine::Availability>& scenes) : scenes_(scenes) {}
  engine::Availability groupAvailability(const std::string& scene) const override {
    const auto it = scenes_.find(scene);
    return it == scenes_.end() ? engine::Availability::Here : it->second;
  }

 private:
  const std::map<std::string, engine::Availability>& scenes_;
};

class PreloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"first", "a", "b"}) scene(name);
    engine::EngineConfig config;
    config.assets_root = root.str();
    engine = std::make_unique<engine::Engine>(std::make_unique<FetchingPlatform>(scenes), config);
    ASSERT_TRUE(engine->loadSceneNow("first"));
  }
  void TearDown() override { engine.reset(); }
  // A scene file whose one object is named after the scene.
  void scene(const std::string& name) {
    root.write("scenes/" + name + ".json", R"({"objects": [{"name": ")" + name + R"("}]})");
  }
  // Asks for a scene and runs the frame that replaces the old one.
  void load(const std::string& name) {
    engine->loadScene(name);
    engine->frame(1.0 / 60.0);
  }

  // A folder of each test's own: the tests of this file may run at the same time.
  AssetCopy root{"preload"};
  std::map<std::string, engine::Availability> scenes;  // what the port says of each scene's files
  LogCapture log_capture;
  std::unique_ptr<engine::Engine> engine;
  std::vector<std::string> lines() const { return log_capture.lines(); }
};

TEST_F(PreloadTest, ASceneReadAheadIsTheOneLoaded) {
  engine->preloadScene("a");
  fs::remove(root / "scenes/a.json");  // read already: the load does not read it again
  load("a");
  EXPECT_EQ(engine->scene().name(), "a");
  EXPECT_NE(engine->scene().find("/a"), nullptr);
  EXPECT_TRUE(lines().empty());
}

TEST_F(PreloadTest, ASceneThatCannotBeReadIsSaidOnceAndItsLoadEndsTheGame) {
  engine->preloadScene("missing");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_THAT(lines()[0], HasSubstr("scenes/missing.json: cannot read the scene file"));
  load("missing");
  EXPECT_EQ(engine->failedScene(), "missing");
  EXPECT_TRUE(engine->quitRequested());
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_THAT(lines()[1], HasSubstr("the scene \"missing\" could not be loaded; the game ends"));
}

TEST_F(PreloadTest, AReadAheadOvertakenByAnotherLoadIsLetGo) {
  engine->preloadScene("a");
  load("b");
  EXPECT_EQ(engine->scene().name(), "b");
  // Asked for later, it is read then: the one read ahead went with b's load.
  fs::remove(root / "scenes/a.json");
  load("a");
  EXPECT_EQ(engine->failedScene(), "a");
  EXPECT_THAT(lines(),
              ElementsAre(HasSubstr("scenes/a.json: cannot read"), HasSubstr("\"a\" could not be loaded")));
}

TEST_F(PreloadTest, ASceneIsEnteredOnlyOnceThePortHasItsFiles) {
  for (const engine::Availability waiting :
       {engine::Availability::Coming, engine::Availability::Unavailable}) {
    scenes["a"] = waiting;
    load("a");
    engine->frame(1.0 / 60.0);
    EXPECT_EQ(engine->scene().name(), "first") << static_cast<int>(waiting);
    EXPECT_FALSE(engine->quitRequested());
    scenes["a"] = engine::Availability::Here;
    engine->frame(1.0 / 60.0);
    EXPECT_EQ(engine->scene().name(), "a");
    load("first");
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(PreloadTest, ASceneReadAheadWhileItsFilesComeIsReadWhenTheyAreHere) {
  scenes["a"] = engine::Availability::Coming;
  engine->preloadScene("a");
  engine->frame(1.0 / 60.0);
  scenes["a"] = engine::Availability::Here;
  engine->frame(1.0 / 60.0);
  fs::remove(root / "scenes/a.json");  // read by now: the load does not read it again
  load("a");
  EXPECT_EQ(engine->scene().name(), "a");
  EXPECT_TRUE(lines().empty());
}

}  // namespace
