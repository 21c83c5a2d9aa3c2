// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen entered while the port still fetches the files its first frame neither
// shows nor plays (the browser sends them in a pack right after the first frame's): the scene
// loads without them, a touch whose sound is still on its way is heard once it comes (never
// silent), and a picture that comes late shows from then on.
#include <fnmatch.h>
#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/draw_list.h"
#include "game_fixture.h"

namespace {

class LateFilesTest : public GameTest {};

TEST_F(LateFilesTest, ATouchWhoseSoundIsStillOnItsWayIsHeardOnceItComesAndALatePictureFillsIn) {
  makeEngine();
  bool later_here = false;
  const auto later = [](const std::string& path) {
    return path.find("/sounds/bells.ogg") != std::string::npos ||
           path.find("/images/ui/rattle_red.png") != std::string::npos;
  };
  fixture_platform->file_files = [&](const std::string& path) {
    return later(path) && !later_here ? engine::Availability::Coming : engine::Availability::Here;
  };
  startAtMenu();
  EXPECT_THAT(lines(), ::testing::Not(::testing::Contains(::testing::HasSubstr("cannot load"))))
      << "files still on their way are not missing files";
  const engine::Sprite* rattle = component<engine::Image>("/Canvas/RattleRed").sprite.get();
  ASSERT_NE(rattle, nullptr);
  EXPECT_TRUE(rattle->late);
  EXPECT_EQ(rattle->width, 0) << "nothing to draw yet";

  tap("/Canvas/Bells");
  frames(30);
  EXPECT_EQ(seen.firstAudio("/Canvas/Bells", "play"), nullptr) << "its sound is not here yet";
  EXPECT_TRUE(component<engine::AudioSource>("/Canvas/Bells").isPlaying()) << "but it is waited for";

  later_here = true;
  const double came_at = engine->time().time;
  ASSERT_TRUE(runUntil([&] { return seen.firstAudio("/Canvas/Bells", "play") != nullptr; }, 0.1))
      << "heard as soon as it comes";
  EXPECT_LT(seen.firstAudio("/Canvas/Bells", "play")->time - came_at, 0.05);
  ASSERT_NE(component<engine::AudioSource>("/Canvas/Bells").clip, nullptr);
  EXPECT_GT(component<engine::AudioSource>("/Canvas/Bells").clip->length_seconds, 0.1);
  EXPECT_FALSE(rattle->late);
  EXPECT_GT(rattle->width, 0) << "the late picture is read where the scene holds it";
  EXPECT_THAT(lines(), ::testing::Not(::testing::Contains(::testing::HasSubstr("cannot load"))));
}

// The browser sends the menu's files in packs (web/file_groups.json): its first frame waits for
// the first one only. Nothing that first frame shows may be among the others, or the menu would
// come up with a hole in it.
TEST_F(LateFilesTest, TheMenusFirstFrameShowsNothingThatComesAfterIt) {
  std::ifstream extras(std::string(SINGALONG_ASSETS_DIR) + "/../web/file_groups.json");
  ASSERT_TRUE(extras) << "web/file_groups.json";
  const nlohmann::json groups = nlohmann::json::parse(extras);
  std::vector<std::string> after;
  for (const char* key : {"after_first_frame", "last"})
    for (const auto& pattern : groups.at(key)) after.push_back(pattern.get<std::string>());
  ASSERT_FALSE(after.empty());
  const std::string root = std::string(SINGALONG_ASSETS_DIR) + "/";
  makeEngine();
  fixture_platform->file_files = [&](const std::string& path) {
    const std::string file = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
    for (const std::string& pattern : after)
      if (fnmatch(pattern.c_str(), file.c_str(), 0) == 0) return engine::Availability::Coming;
    return engine::Availability::Here;
  };
  startAtMenu();
  engine::DrawList shown;
  engine::buildDrawList(*engine, shown);
  int pictures = 0;
  for (const engine::DrawQuad& quad : shown.quads) {
    if (quad.sprite == nullptr) continue;
    ++pictures;
    EXPECT_FALSE(quad.sprite->late) << quad.sprite->path << " shows on the menu's first frame";
  }
  EXPECT_GT(pictures, 10);
}

}  // namespace
