// SPDX-License-Identifier: GPL-3.0-or-later
// The song player on its own: a song whose recording is not there loads its pictures, says the
// missing one in one line, and runs on its silent clock to a set end.
#include "game/song_player.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

class SongPlayerTest : public EngineTest {};

TEST_F(SongPlayerTest, WithoutItsRecordingASongRunsOnTheSilentClockToItsEnd) {
  using Kind = SongCatalog::EntryKind;
  const std::vector<SongCatalog::Entry> table = {{Kind::Picture, "images/square", 0.5f},
                                                 {Kind::Picture, "images/nothing", 1.0f},
                                                 {Kind::Notes, "CODE:NOTES", 1.5f}};
  const SongCatalog::Song song{"not_there", "t"};
  Data data;
  SongPlayer player;
  data.setup({&song, nullptr});
  EXPECT_FALSE(player.choose({&song, nullptr}, data)) << "a song without a table does not play";
  data.setup({&song, &table});
  ASSERT_TRUE(player.choose({&song, &table}, data));
  EXPECT_TRUE(player.chosen());

  player.load(data);
  EXPECT_FALSE(player.chosen());
  EXPECT_EQ(player.audio_clip_song, nullptr);
  ASSERT_NE(player.picture(0), nullptr);
  EXPECT_EQ(player.picture(1), nullptr);
  EXPECT_EQ(player.picture(2), nullptr) << "an event has no picture";
  EXPECT_EQ(log_capture.count("images/nothing"), 1);

  player.play(data);
  frames(30);
  EXPECT_NEAR(player.time(), 0.5f, 0.02f);
  EXPECT_TRUE(player.playing());
  ASSERT_TRUE(runUntil([&] { return !player.playing(); }, 10.0));
  EXPECT_NEAR(player.time(), 1.5f + SongPlayer::SILENT_SONG_TAIL_SECONDS, 0.05f);
}

}  // namespace
