// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/song_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/settings.h"
#include "platform/headless/headless_platform.h"

namespace {

// Thirty names, with CH, LL, NN and RR as entries of their own. One pass therefore adds 30 entries
// where the A to Z alphabet adds 26, which is why the Spanish tables have different sizes.
const std::vector<std::string> kSpanishOrder = {"A", "B",  "C", "CH", "D", "E", "F",  "G", "H", "I",
                                                "J", "K",  "L", "LL", "M", "N", "NN", "O", "P", "Q",
                                                "R", "RR", "S", "T",  "U", "V", "W",  "X", "Y", "Z"};

// Expected entry texts, built up block by block.
class Layout {
 public:
  // Appends one pass over the order. Each block method returns the same object, so calling it
  // again in a chain repeats the block as the song does.
  Layout& letters(const std::vector<std::string>& order) {
    for (const auto& letter : order) texts_.push_back("images/letters/" + letter);
    return *this;
  }
  Layout& alphabet() {
    for (char c = 'A'; c <= 'Z'; ++c) texts_.push_back(std::string("images/letters/") + c);
    return *this;
  }
  // 1 to 10, then 10 down to 1.
  Layout& countUpAndDown() {
    for (int n = 1; n <= 10; ++n) texts_.push_back("images/numbers/" + std::to_string(n));
    // Starts at 10 again, so 10 stands twice in a row and one block is 20 entries, not 19.
    for (int n = 10; n >= 1; --n) texts_.push_back("images/numbers/" + std::to_string(n));
    return *this;
  }
  Layout& code(std::string_view code) {
    texts_.emplace_back(code);
    return *this;
  }
  // The avatar comes directly before the notes; the timing test relies on this pair to find the
  // one time that two entries share.
  Layout& ending() { return code(Data::CODE_AVATAR).code(Data::CODE_NOTES).code(Data::CODE_CLEAR); }
  // Returns a reference into the layout. tables() calls it on a temporary, which is fine because
  // the texts are copied into the Table before that temporary goes away.
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
};

struct Selection {
  std::optional<int> content, lang, speed;  // nullopt: the key is not stored
};

struct Table {
  const char* name;
  Selection selection;
  std::vector<std::string> texts;
};

// Built on the first call and then shared by the tests that walk all six tables. Selections are
// written in the order content, lang, speed.
const std::vector<Table>& tables() {
  static const std::vector<Table> all = {
      {"AbcSpanishFast",
       {0, 1, 1},
       Layout().letters(kSpanishOrder).letters(kSpanishOrder).letters(kSpanishOrder).ending().texts()},
      {"AbcSpanishSlow", {0, 1, 0}, Layout().letters(kSpanishOrder).letters(kSpanishOrder).ending().texts()},
      {"AbcEnglishGermanFast",
       {0, 0, 1},
       Layout()
           .alphabet()
           .code(Data::CODE_NOTES)
           .alphabet()
           .code(Data::CODE_NOTES)
           .alphabet()
           .ending()
           .texts()},
      {"AbcEnglishGermanSlow",
       {0, 0, 0},
       Layout().alphabet().code(Data::CODE_NOTES).alphabet().ending().texts()},
      {"CountFast",
       {1, 0, 1},
       Layout()
           .countUpAndDown()
           .code(Data::CODE_NOTES)
           .countUpAndDown()
           .code(Data::CODE_NOTES)
           .countUpAndDown()
           .ending()
           .texts()},
      // The slow counting song ends on the notes: it has no clear entry.
      {"CountSlow",
       {1, 0, 0},
       Layout()
           .countUpAndDown()
           .code(Data::CODE_NOTES)
           .countUpAndDown()
           .code(Data::CODE_AVATAR)
           .code(Data::CODE_NOTES)
           .texts()},
  };
  return all;
}

class DataTest : public ::testing::Test {
 protected:
  // The tables come from the game's song catalog.
  void SetUp() override {
    // The resources get a pointer to the fixture's platform, so TearDown uninstalls them while
    // that member still exists.
    engine::installResources(std::make_unique<engine::Resources>(SINGALONG_ASSETS_DIR, &platform));
    // The settings are reached through a global accessor, so values are cleared before and after
    // each test to keep one test's choice out of the next.
    engine::settings().deleteAll();
  }
  void TearDown() override {
    engine::settings().deleteAll();
    engine::installResources(nullptr);
  }

  static void store(const Selection& s) {
    // Clearing first makes a nullopt field mean an absent key, not a value left from the previous
    // case.
    engine::settings().deleteAll();
    // Tests whether a value is present, not whether it is nonzero: a stored 0 is written too.
    if (s.content) engine::settings().setInt("content", *s.content);
    if (s.lang) engine::settings().setInt("lang", *s.lang);
    if (s.speed) engine::settings().setInt("speed", *s.speed);
  }

  platform::headless::HeadlessPlatform platform;
  // One object goes through many setup() calls in a test, so each call has to replace the previous
  // table completely.
  Data data;
};

TEST_F(DataTest, EveryTableHasItsLayoutAndIncreasingTimes) {
  for (const Table& table : tables()) {
    SCOPED_TRACE(table.name);
    store(table.selection);
    data.setup();
    // The size and text checks are fatal because the loops below index these lists by position.
    ASSERT_EQ(data.list_char, table.texts);
    ASSERT_EQ(data.list_time.size(), table.texts.size());
    EXPECT_EQ(data.char_idx_max, static_cast<int>(table.texts.size()));
    ASSERT_EQ(data.entries.size(), table.texts.size());
    for (std::size_t i = 0; i < table.texts.size(); ++i) {
      const std::string& t = table.texts[i];
      using Kind = SongCatalog::EntryKind;
      // Any text that is not one of the three codes counts as a picture.
      const Kind kind = t == Data::CODE_AVATAR  ? Kind::Avatar
                        : t == Data::CODE_NOTES ? Kind::Notes
                        : t == Data::CODE_CLEAR ? Kind::Clear
                                                : Kind::Picture;
      EXPECT_EQ(data.entries[i].kind, kind) << "entry " << i << " " << t;
    }

    EXPECT_GE(data.list_time.front(), 6.478f);
    // The bound is inclusive: the slow English table starts at 9.63 itself.
    EXPECT_LE(data.list_time.front(), 9.63f);
    int shared_times = 0;
    for (std::size_t i = 1; i < data.list_time.size(); ++i) {
      // Times rise strictly, except that the notes after an avatar start at the very same time.
      if (data.list_char[i - 1] == Data::CODE_AVATAR) {
        EXPECT_EQ(data.list_char[i], Data::CODE_NOTES);
        EXPECT_EQ(data.list_time[i], data.list_time[i - 1]) << "entry " << i;
        ++shared_times;
      } else {
        EXPECT_GT(data.list_time[i], data.list_time[i - 1]) << "entry " << i;
      }
    }
    // Guards against the exception above never being met: each layout holds exactly one avatar.
    EXPECT_EQ(shared_times, 1);
  }
}

TEST_F(DataTest, SettingsSelectTheTable) {
  struct Case {
    Selection selection;
    std::size_t entries;
  };
  // The size alone identifies the table, since all six differ. Slow English has 2 x 26 letters, 1
  // notes code and 3 ending entries: 56. Fast Spanish has 3 x 30 + 3 = 93, and slow counting 2 x
  // 20 + 1 + 2 = 43. In these rows only lang 1 gives Spanish and only speed 1 gives fast.
  const Case cases[] = {
      {{}, 56},  // nothing stored: slow English
      {{0, 0, 0}, 56},
      {{0, 2, 0}, 56},
      {{0, 7, 2}, 56},  // any non-Spanish language
      {{0, 0, 1}, 83},
      {{0, 2, 1}, 83},
      {{0, -1, 1}, 83},
      {{0, 1, 0}, 63},
      {{0, 1, 2}, 63},
      {{0, 1, -1}, 63},
      {{std::nullopt, 1, std::nullopt}, 63},
      {{0, 1, 1}, 93},
      {{1, 1, 0}, 43},
      {{5, 0, 2}, 43},
      {{-1, 2, std::nullopt}, 43},  // counting, any language
      {{1, 1, 1}, 65},
      {{1, 0, 1}, 65},
      {{5, 2, 1}, 65},
      {{1, std::nullopt, 1}, 65},
  };
  for (const Case& c : cases) {
    store(c.selection);
    data.setup();
    // A key that was not stored prints as -99, because -1 is a real value in some rows.
    EXPECT_EQ(data.list_char.size(), c.entries)
        << "content " << c.selection.content.value_or(-99) << " lang " << c.selection.lang.value_or(-99)
        << " speed " << c.selection.speed.value_or(-99);
  }
}

TEST_F(DataTest, EnglishAndGermanShareTheirTables) {
  for (int speed : {0, 1}) {
    store({0, 0, speed});
    data.setup();
    // Copies are taken because the second setup() refills the same lists.
    const std::vector<std::string> english_char = data.list_char.copy();
    const std::vector<float> english_time = data.list_time.copy();
    store({0, 2, speed});
    data.setup();
    EXPECT_EQ(data.list_char, english_char) << "speed " << speed;
    EXPECT_EQ(data.list_time, english_time) << "speed " << speed;
  }
}

TEST_F(DataTest, SetupReplacesTheTableAndRereadsTheSettings) {
  store({1, 0, 1});
  data.setup();
  data.setup();
  // Two setups in a row must still give 65 entries; appending would give 130.
  EXPECT_EQ(data.list_char.size(), 65u);
  EXPECT_EQ(data.list_time.size(), 65u);
  EXPECT_EQ(data.char_idx_max, 65);

  // Written directly, not through store(), so speed stays 1 and the next setup gives fast Spanish.
  engine::settings().setInt("content", 0);
  engine::settings().setInt("lang", 1);
  data.setup();
  EXPECT_EQ(data.char_idx_max, 93);
  engine::settings().setInt("speed", 0);
  data.setup();
  EXPECT_EQ(data.char_idx_max, 63);
  EXPECT_EQ(data.list_time.size(), 63u);
}

TEST_F(DataTest, TimesHaveTheirExactBits) {
  struct Case {
    Selection selection;
    std::size_t idx;
    std::uint32_t bits;
  };
  // Indices count from 0: in fast Spanish the 90 letters fill 0 to 89, so the avatar is at 90.
  // Indices 62, 64 and 42 are the last entries of their tables.
  const Case cases[] = {
      {{0, 1, 1}, 1, 0x40dc1894},   // B, 6.8780003
      {{0, 1, 1}, 90, 0x4259e97a},  // avatar, 54.478004
      {{0, 1, 0}, 62, 0x426b3d6e},  // clear, 58.80999
      {{0, 0, 1}, 1, 0x40dcd4fe},   // B, 6.901
      {{0, 0, 0}, 0, 0x411a147b},   // A, 9.63
      {{0, 0, 0}, 1, 0x4123ae15},   // B, 10.2300005
      {{1, 0, 1}, 64, 0x4233cac4},  // clear, 44.948013
      {{1, 0, 0}, 42, 0x4238d708},  // notes, 46.20999
  };
  for (const Case& c : cases) {
    store(c.selection);
    data.setup();
    ASSERT_LT(c.idx, data.list_time.size());
    // Comparing the bit patterns pins the exact float, where a rounded decimal could hide a change
    // in the last bit.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(data.list_time[c.idx]), c.bits)
        << data.list_char[c.idx] << " at " << c.idx;
  }
}

TEST_F(DataTest, EverySpriteOfEveryTableIsAnAsset) {
  for (const Table& table : tables()) {
    for (const auto& text : table.texts) {
      // Codes have no picture file, so only the image paths are looked up.
      if (text.starts_with("CODE:")) continue;
      // The texts carry no extension: images/letters/CH is looked up as images/letters/CH.png
      // under the assets directory.
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SINGALONG_ASSETS_DIR) / (text + ".png")))
          << text;
    }
  }
}

}  // namespace
