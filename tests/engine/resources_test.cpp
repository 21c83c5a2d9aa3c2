#include "engine/resources.h"

#include <gmock/gmock.h>

#include "engine/log.h"
#include "platform/headless/headless_platform.h"

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    log_id = engine::subscribeLog([this](std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override {
    engine::unsubscribeLog(log_id);
    engine::setLogToStderr(true);
  }
  platform::headless::HeadlessPlatform platform;
  engine::Resources resources{SINGALONG_TEST_DATA_DIR, &platform};
  std::vector<std::string> lines;
  int log_id = 0;
};

TEST_F(ResourcesTest, LoadsSpritesAndClipsByPathWithoutExtension) {
  engine::SpritePtr sprite = resources.loadSprite("images/square");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width, 64);
  EXPECT_EQ(sprite->height, 32);
  EXPECT_EQ(resources.loadSprite("images/square"), sprite) << "loaded once, then shared";

  engine::AudioClipPtr clip = resources.loadAudio("sounds/beep");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length_seconds, 1.0, 0.01);
  EXPECT_EQ(clip->channels, 1);
  EXPECT_TRUE(lines.empty());

  resources.release("sounds/beep");
  EXPECT_NE(resources.loadAudio("sounds/beep"), clip) << "a released clip is loaded afresh";
}

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefused) {
  using namespace std::string_literals;
  for (const std::string& path :
       {"/etc/passwd"s, "../tests/data/images/square"s, "images/../../secret"s, "images\\square"s,
        "images/square\0x"s, ""s, "images//square"s, "./images/square"s, "C:/images/square"s}) {
    lines.clear();
    EXPECT_EQ(resources.loadSprite(path), nullptr) << path;
    ASSERT_EQ(lines.size(), 1u) << path;
    EXPECT_THAT(lines[0], ::testing::HasSubstr("refused")) << path;
  }
}

TEST_F(ResourcesTest, MissingOrUndecodableFilesGiveNullAndOneLine) {
  EXPECT_EQ(resources.loadSprite("images/nothing"), nullptr);
  EXPECT_EQ(resources.loadAudio("sounds/nothing"), nullptr);
  EXPECT_EQ(resources.loadAudio("sounds/not_a_sound"), nullptr);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr("\"images/nothing\""));
  EXPECT_THAT(lines[1], ::testing::HasSubstr("\"sounds/nothing\""));
  EXPECT_THAT(lines[1], ::testing::HasSubstr("missing"));
  EXPECT_THAT(lines[2], ::testing::HasSubstr("cannot be decoded"));
}

}  // namespace
