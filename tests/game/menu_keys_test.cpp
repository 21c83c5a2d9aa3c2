// SPDX-License-Identifier: GPL-3.0-or-later
// The keys typed in the menu on their own, with the shipped songs: the last key of a frame
// wins, a key the language has no letter for does nothing, and a letter is handed out once.
#include "game/menu_keys.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/headless/headless_platform.h"

namespace {

TEST(MenuKeysTest, TheLastKeyOfTheLanguageWinsAndIsHandedOutOnce) {
  engine::EngineConfig config;
  config.assets_root = SINGALONG_ASSETS_DIR;
  engine::Engine e(std::make_unique<platform::headless::HeadlessPlatform>(), config);
  MenuKeys keys;
  EXPECT_FALSE(keys.take()) << "nothing typed";

  keys.typed({U'a', U'b', U'\u00f1'}, 0);  // English has no Ñ: B stays the last letter
  const std::optional<MenuKeys::Letter> b = keys.take();
  ASSERT_TRUE(b);
  ASSERT_NE(b->picture, nullptr);
  EXPECT_EQ(b->picture->path, "images/letters/B");
  ASSERT_NE(b->clip, nullptr);
  EXPECT_EQ(b->clip->path, "sounds/names/en/B");
  EXPECT_FALSE(keys.take()) << "once";

  keys.typed({U'7'}, 0);
  keys.forget();
  EXPECT_FALSE(keys.take()) << "the menu went before its files came";
}

}  // namespace
