// SPDX-License-Identifier: GPL-3.0-or-later
// The settings start-up and the settings buttons' step, on a store of their own.
#include "game/settings_startup.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/file_bytes.h"
#include "util/stored_settings.h"

namespace {

using namespace stored_settings;

// Runs settingsStartup() on a local engine::Settings with a catalog parsed from the test data, and
// checks how the stored version decides between keeping and resetting values. The first test makes
// three start-ups on one store, so their order matters: an empty store, the same version, then
// another version. The second checks nextChoice() alone against a table of inputs.
SongCatalog testCatalog() {
  SongCatalog catalog;
  std::string error;
  EXPECT_TRUE(SongCatalog::parse(fileBytes(SINGALONG_TEST_DATA_DIR "/songs.json"), catalog, error)) << error;
  return catalog;
}

// The start-up works on the store it is given: the game's own is not touched.
TEST(SettingsStartupTest, FillsTheStoreItIsGivenAndStartsOverForAnotherVersion) {
  const SongCatalog catalog = testCatalog();
  engine::Settings stored;
  settingsStartup(stored, catalog, "1.0", "de_DE.UTF-8");
  EXPECT_EQ(stored.getString(KEY_VERSION), "1.0");
  EXPECT_EQ(stored.getInt(KEY_LANG), 2);
  for (const std::string& key : {KEY_SPEED, KEY_CONTENT, KEY_PLAYNUM}) {
    EXPECT_TRUE(stored.hasKey(key)) << key;
    EXPECT_EQ(stored.getInt(key), 0) << key;
  }

  // Both values differ from what the first start-up wrote (2 and 0), and language 0 also differs
  // from the 1 that es-MX gives, so a start-up that rewrote either would show.
  stored.setInt(KEY_LANG, 0);
  stored.setInt(KEY_PLAYNUM, 4);
  settingsStartup(stored, catalog, "1.0", "es-MX");
  EXPECT_EQ(stored.getInt(KEY_LANG), 0) << "the child's choice stays on the same version";
  EXPECT_EQ(stored.getInt(KEY_PLAYNUM), 4);

  settingsStartup(stored, catalog, "1.1", "es-MX");
  EXPECT_EQ(stored.getString(KEY_VERSION), "1.1");
  EXPECT_EQ(stored.getInt(KEY_LANG), 1) << "a new version asks the device again";
  EXPECT_EQ(stored.getInt(KEY_PLAYNUM), 0);
}

TEST(SettingsStartupTest, AStepGoesToTheNextChoiceOrTheFirst) {
  struct Step {
    int current, choices, next;
  };
  // Any current value outside the choices leads to 0, as 7 of 3 does. INT_MAX rules out adding one
  // before the range check, and 0 choices rules out a bare remainder.
  for (const Step& s :
       {Step{0, 3, 1}, Step{1, 3, 2}, Step{2, 3, 0}, Step{7, 3, 0}, Step{-3, 3, 0}, Step{0, 2, 1},
        Step{1, 2, 0}, Step{INT_MAX, 2, 0}, Step{INT_MIN, 2, 0}, Step{0, 1, 0}, Step{0, 0, 0}}) {
    EXPECT_EQ(nextChoice(s.current, s.choices), s.next) << s.current << " of " << s.choices;
  }
}

}  // namespace
