// SPDX-License-Identifier: GPL-3.0-or-later
// A child presses a play button and watches the song: which letter or number shows when.
#include <gmock/gmock.h>

#include <algorithm>

#include "content/song_table.h"
#include "engine/registry.h"
#include "game_fixture.h"
#include "support/asset_copy.h"

namespace {

// Reads the song's playback time on every fixed tick, after the main screen has read it.
class SongClockProbe : public engine::Component {
 public:
  // Points at a vector the test owns. Nothing is recorded until both this and `song` are set.
  std::vector<float>* readings = nullptr;
  engine::Handle<engine::AudioSource> song;

 protected:
  void fixedTick() override {
    // Reading only while the song plays keeps the values in ascending order, which the test's
    // binary search over them relies on.
    if (readings != nullptr && song && song->isPlaying()) readings->push_back(song->time());
  }
};

}  // namespace

REGISTER_COMPONENT(SongClockProbe);

namespace {

struct Expected {
  std::string sprite;
  float time;
  int index;  // position in the table, codes included
};

// Leaves out the code rows but keeps each remaining row's place in the full table, because the box
// colours are counted over all rows.
std::vector<Expected> lettersOf(const Data& table) {
  std::vector<Expected> out;
  for (int i = 0; i < table.char_idx_max; ++i) {
    const std::string& entry = table.list_char[static_cast<std::size_t>(i)];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (entry.rfind("CODE:", 0) != 0) out.push_back({entry, table.list_time[static_cast<std::size_t>(i)], i});
  }
  return out;
}

// The colour follows the table row, not the count of letters shown: row 4 gives 4 % 3 = 1, the
// second colour. A code row between two letters therefore uses up a colour.
engine::Color boxColour(int entry_index) {
  const engine::Color32 colours[] = {{228, 0, 28, 255}, {82, 148, 38, 255}, {23, 121, 222, 255}};
  return engine::toColor(colours[entry_index % 3]);
}

struct SongCase {
  int lang;
  int content;
  int speed;
  const char* song;
};

// GoogleTest finds this by argument-dependent lookup and prints the song's name for a failing case
// in place of the struct's raw bytes.
void PrintTo(const SongCase& c, std::ostream* os) { *os << c.song; }

class EverySongTest : public GameTest, public ::testing::WithParamInterface<SongCase> {};

// Plays one whole song first and compares afterwards: what the fixture recorded in `seen` is
// matched, entry by entry, with the song table and with the playback times the probe collected.
TEST_P(EverySongTest, EveryEntryShowsOnTheFirstTickAtItsTimeInTheBoxColourCycle) {
  const SongCase& c = GetParam();
  makeEngine();
  storeAsThisVersion(c.lang, c.speed);
  startGame();
  std::vector<float> readings;
  // Added before the tap, so the probe misses no tick of the song.
  auto& probe = engine->scene().addRoot("Probe").addComponent<SongClockProbe>();
  probe.readings = &readings;
  probe.song = song().handleAs(&song());

  tap(c.content == ManagerGame::CONTENT_ABC ? "/Canvas/ButtonPlayAbc" : "/Canvas/ButtonPlay123");
  ASSERT_TRUE(runUntil([&] { return seen.firstAudio(SONG, "end") != nullptr; }, 80.0));

  const Seen::Audio* play = seen.firstAudio(SONG, "play");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->clip, std::string("sounds/") + c.song);

  Data table;
  table.setup();
  const std::vector<Expected> expected = lettersOf(table);
  const std::vector<Seen::Sprite> shown = seen.spritesOn(LETTER);
  // The loop below indexes `shown` by the expected entries, so a differing count has to stop the
  // test here.
  ASSERT_EQ(shown.size(), expected.size());
  const float tick = engine->time().fixed_delta;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(expected[i].index) + " " + expected[i].sprite);
    EXPECT_EQ(shown[i].sprite, expected[i].sprite);
    // Shown on the first tick whose playback time has reached the entry's time.
    const auto first = std::lower_bound(readings.begin(), readings.end(), expected[i].time);
    ASSERT_NE(first, readings.end());
    // Exact equality is meant: both are readings of the same song clock. With readings 1.00 and
    // 1.02, an entry at 1.01 must carry 1.02.
    EXPECT_EQ(shown[i].song_time, *first);
    // Playback time moves with the frames and the check with the fixed ticks, so an entry may be
    // late by one of each: with a tick of 0.02 s, about 0.037 s.
    EXPECT_LT(shown[i].song_time - expected[i].time, tick + 1.0f / 60.0f);
    EXPECT_EQ(shown[i].box, boxColour(expected[i].index));
  }

  // The closing sound starts with the last entry, well before the song's audio ends.
  const Seen::Audio* close = seen.firstAudio("/AudioCloseDoors", "play");
  ASSERT_NE(close, nullptr);
  // Turns the last row's song time into engine time. A song started at 3.0 s whose last row is at
  // 40.0 is due at 43.0, and the closing sound must start before 43.05. The last row counts even
  // if it is a code.
  const double last_due = play->time + table.list_time.back();
  EXPECT_GE(close->time, last_due);
  EXPECT_LT(close->time, last_due + 0.05);
  EXPECT_LT(close->time + 1.0, seen.firstAudio(SONG, "end")->time);

  // The letter takes its picture's size.
  const engine::Sprite& last = *component<engine::Image>(LETTER).sprite;
  EXPECT_EQ(at(LETTER).rect()->size_delta,
            (engine::Vec2{static_cast<float>(last.width), static_cast<float>(last.height)}));
}

// The song's name doubles as the test's name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    TwelveSongs, EverySongTest,
    ::testing::Values(
        SongCase{0, 0, 0, "song_english_letters_slow"}, SongCase{0, 0, 1, "song_english_letters_fast"},
        SongCase{0, 1, 0, "song_english_numbers_slow"}, SongCase{0, 1, 1, "song_english_numbers_fast"},
        SongCase{1, 0, 0, "song_spanish_letters_slow"}, SongCase{1, 0, 1, "song_spanish_letters_fast"},
        SongCase{1, 1, 0, "song_spanish_numbers_slow"}, SongCase{1, 1, 1, "song_spanish_numbers_fast"},
        SongCase{2, 0, 0, "song_german_letters_slow"}, SongCase{2, 0, 1, "song_german_letters_fast"},
        SongCase{2, 1, 0, "song_german_numbers_slow"}, SongCase{2, 1, 1, "song_german_numbers_fast"}),
    [](const ::testing::TestParamInfo<SongCase>& p) { return std::string(p.param.song); });

TEST_F(GameTest, AfterALongFrameTheDueEntriesFollowOnePerTickInOrder) {
  startGame();
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return !seen.spritesOn(LETTER).empty(); }, 15.0));
  const std::size_t before = seen.spritesOn(LETTER).size();
  // Taken before the long frame, which moves the song on by its two seconds.
  const float reached = song().time() + 2.0f;

  engine->frame(2.0);  // one frame of 100 ticks, all reading the same playback time
  Data table;
  table.setup();
  std::vector<Expected> due;
  for (const Expected& e : lettersOf(table)) {
    if (e.time <= reached) due.push_back(e);
  }
  const std::vector<Seen::Sprite> shown = seen.spritesOn(LETTER);
  // Equal counts show that the ticks of one frame caught up with every due entry and ran ahead to
  // none that was not due.
  ASSERT_EQ(shown.size(), due.size());
  for (std::size_t i = before; i < due.size(); ++i) EXPECT_EQ(shown[i].sprite, due[i].sprite);
  // At least three new entries are needed, or the order of one per tick would hardly be tested.
  EXPECT_GT(due.size(), before + 2) << "the frame should have made several entries due";
}

// A song whose letters' pictures are missing plays on with empty boxes, and says them all in one
// line with their count rather than a line for each.
TEST_F(GameTest, ASongsMissingPicturesAreSaidInOneLine) {
  AssetCopy assets("song_pictures", SINGALONG_ASSETS_DIR);
  for (const char* letter : {"C", "D", "E", "F"})
    assets.remove(std::string("images/letters/") + letter + ".png");
  makeEngine(assets.str());
  storeAsThisVersion(0, 0);
  startGame();
  tap("/Canvas/ButtonPlayAbc");
  ASSERT_TRUE(runUntil([&] { return seen.spritesOn(LETTER).size() >= 6; }, 20.0)) << "the song goes on";
  const std::vector<std::string> all = lines();
  const auto about = std::count_if(all.begin(), all.end(), [](const std::string& l) {
    return l.find("images/letters/") != std::string::npos;
  });
  EXPECT_EQ(about, 1) << ::testing::PrintToString(all);
  // Four pictures were removed: the line names the first, C, and counts the other three.
  EXPECT_THAT(all, ::testing::Contains(::testing::AllOf(
                       ::testing::HasSubstr("song: resources: cannot load the sprite \"images/letters/C\""),
                       ::testing::HasSubstr("(and 3 more pictures)"))));
}

}  // namespace
