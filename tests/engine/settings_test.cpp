#include "engine/settings.h"

#include <gmock/gmock.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "platform/posix/settings_file.h"

namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("singalong-settings-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    file = (dir / "nested" / "settings.json").string();
    engine::setLogToStderr(false);
    log_id = engine::subscribeLog([this](std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override {
    engine::unsubscribeLog(log_id);
    engine::setLogToStderr(true);
    fs::remove_all(dir);
  }

  engine::Settings open() {
    return engine::Settings(std::make_unique<platform::posix::FileSettingsStorage>(file));
  }

  void writeRaw(const std::string& text) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path dir;
  std::string file;
  std::vector<std::string> lines;
  int log_id = 0;
};

TEST_F(SettingsFileTest, ValuesSurviveARestart) {
  {
    engine::Settings s = open();
    EXPECT_EQ(s.getInt("lang"), 0) << "a missing integer reads 0";
    EXPECT_FALSE(s.hasKey("lang"));
    s.setInt("lang", 2);
    s.setInt("playnum", -7);
    s.setString("version", "1.2.3");
  }
  engine::Settings again = open();
  EXPECT_EQ(again.getInt("lang"), 2);
  EXPECT_EQ(again.getInt("playnum"), -7);
  EXPECT_EQ(again.getString("version"), "1.2.3");
  EXPECT_TRUE(again.hasKey("version"));
  EXPECT_FALSE(fs::exists(file + ".tmp")) << "the temporary file is renamed into place";

  again.deleteAll();
  EXPECT_FALSE(open().hasKey("lang"));
}

TEST_F(SettingsFileTest, AnUnusableFileIsLoggedAndReadAsEmpty) {
  for (const char* text : {"{\"lang\": 1, \"spe", "not json at all", "[1, 2]", "\xff\xfe\x00"}) {
    lines.clear();
    writeRaw(text);
    engine::Settings s = open();
    EXPECT_FALSE(s.hasKey("lang")) << text;
    ASSERT_EQ(lines.size(), 1u) << text;
    EXPECT_THAT(lines[0], ::testing::HasSubstr(file));
    s.setInt("lang", 1);  // and the store works again afterwards
    EXPECT_EQ(open().getInt("lang"), 1);
  }
}

TEST_F(SettingsFileTest, ValuesOfAnotherKindAreSkippedNotFatal) {
  writeRaw(R"({"lang": 1, "odd": [1], "speed": 2.5, "version": "9"})");
  engine::Settings s = open();
  EXPECT_EQ(s.getInt("lang"), 1);
  EXPECT_EQ(s.getString("version"), "9");
  EXPECT_FALSE(s.hasKey("odd"));
  EXPECT_FALSE(s.hasKey("speed"));
}

TEST_F(SettingsFileTest, WholeNumbersBeyondTheIntRangeAreReadAsAbsentWithOneLogLine) {
  writeRaw(R"({"lang": 4294967297, "speed": 2147483648, "content": -2147483649, "playnum": 2147483647,
              "low": -2147483648, "big": 18446744073709551615})");
  engine::Settings s = open();
  EXPECT_FALSE(s.hasKey("lang")) << "not wrapped to 1";
  EXPECT_FALSE(s.hasKey("speed"));
  EXPECT_FALSE(s.hasKey("content"));
  EXPECT_FALSE(s.hasKey("big"));
  EXPECT_EQ(s.getInt("playnum"), INT_MAX);
  EXPECT_EQ(s.getInt("low"), INT_MIN);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr("\"big\""));
}

TEST(SettingsTest, ReadingAKeyAsTheOtherKindGivesTheDefault) {
  engine::Settings s;
  s.setString("lang", "de");
  EXPECT_EQ(s.getInt("lang"), 0);
  s.setInt("version", 3);
  EXPECT_EQ(s.getString("version"), "");
}

}  // namespace
