// SPDX-License-Identifier: GPL-3.0-or-later
// The settings buttons on their own, in a scene of the two buttons and a sound source: a press
// steps the stored value, shows it and says it; a language without a clip of its name changes
// silently.
#include "game/settings_buttons.h"

#include <gtest/gtest.h>

#include "engine/graphic.h"
#include "engine/settings.h"
#include "support/engine_fixture.h"
#include "util/stored_settings.h"

namespace {

using namespace stored_settings;

// Tests the settings buttons without the game, in a scene of two image buttons and one sound
// source. The helpers make handles, pictures and clips in memory, so a result is recognised by its
// path. One test steps the stored values through attached buttons and goes on with a bare object
// over the same store.
class SettingsButtonsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    load(R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
      {"name": "Speed", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Language", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
      {"name": "Say", "components": [{"type": "AudioSource"}]}]})");
  }
  template <class T>
  engine::Handle<T> handle(const std::string& path) {
    T* c = at(path).getComponent<T>();
    return c->handleAs(c);
  }
  std::string picture(const std::string& path) {
    const engine::SpritePtr& s = at(path).getComponent<engine::Image>()->sprite;
    // An image without a sprite reads as an empty path, so a missing picture fails the comparison
    // instead of crashing.
    return s ? s->path : "";
  }
  static engine::SpritePtr sprite(const char* path) {
    auto s = std::make_shared<engine::Sprite>();
    s->path = path;
    return s;
  }
  static engine::AudioClipPtr clip(const char* path) {
    auto c = std::make_shared<engine::AudioClip>();
    c->path = path;
    c->length_seconds = 1.0;
    return c;
  }
};

TEST_F(SettingsButtonsTest, APressStepsShowsAndSaysTheNewChoice) {
  SettingsButtons buttons;
  // The slow picture and clip come before the fast ones; swapped, a press would show or say the
  // opposite speed.
  buttons.attach({handle<engine::Button>("/Canvas/Speed"), handle<engine::Button>("/Canvas/Language"),
                  sprite("slow"), sprite("fast"), handle<engine::AudioSource>("/Say"), clip("plod"),
                  clip("run")});
  engine::Settings& stored = engine::settings();
  // Nothing has been pressed yet, so this shows the pictures for the values as they stand.
  buttons.refreshMe();
  EXPECT_EQ(picture("/Canvas/Speed"), "slow");
  EXPECT_EQ(picture("/Canvas/Language"), "images/square");

  buttons.changeSpeed();
  EXPECT_EQ(stored.getInt(KEY_SPEED), 1);
  EXPECT_EQ(picture("/Canvas/Speed"), "fast");
  engine::AudioSource& say = *at("/Say").getComponent<engine::AudioSource>();
  ASSERT_TRUE(say.isPlaying());
  EXPECT_EQ(say.clip->path, "run");

  // Three languages are listed here, so the steps from 0 give 1 and 2 and then wrap to 0.
  for (const int next : {1, 2, 0}) {
    buttons.changeLanguage();
    EXPECT_EQ(stored.getInt(KEY_LANG), next);
  }
  EXPECT_EQ(say.clip->path, "run") << "the test languages have no clip of their names";

  SettingsButtons bare;
  // Speed is still 1 from the press above, so this step wraps it to 0, although nothing was
  // attached.
  bare.changeSpeed();
  bare.changeLanguage();
  EXPECT_EQ(stored.getInt(KEY_SPEED), 0) << "without its buttons a press still steps the stored value";
}

}  // namespace
