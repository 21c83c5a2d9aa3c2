// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/settings.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "platform/posix/posix.h"
#include "platform/posix/settings_file.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// Checks how named settings are kept: in a JSON file, in memory only, or in a store that two
// writers share. The fixture gives each test a folder of its own under the temporary directory,
// and every open() builds a new store on the same path, which is how a restart or a second running
// copy is played. Tests plant a file with writeRaw, open a store on it, then look at the values,
// the files left in the folder and the captured log lines. The later tests need no fixture: they
// check which folder is chosen, and that two stores over one shared storage keep each other's
// values.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("singalong-settings-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Values left by a run that ended before TearDown would otherwise be read here. The nested
    // folder is not made either, so the first write through a store has to create it.
    fs::remove_all(dir);
    file = (dir / "nested" / "settings.json").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Two stores from this function have nothing in common but the path, so a value that shows up in
  // the second one has passed through the disk.
  engine::Settings open() {
    return engine::Settings(std::make_unique<platform::posix::FileSettingsStorage>(file));
  }

  // Goes round the store, so a test can plant text the store itself would not write. The stream is
  // a temporary that closes at the end of its statement, so the bytes are in the file before a
  // store opens it.
  void writeRaw(const std::string& text) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // A file that is missing or cannot be opened gives an empty string, not an error, so a
  // comparison with non-empty text also proves that the file is there.
  static std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Everything in the settings folder but the settings file.
  std::vector<std::string> others() const {
    std::vector<std::string> names;
    // The order of a directory listing is unspecified; the tests can compare exact lists because
    // they expect one name at most.
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path())) {
      if (e.path() != fs::path(file)) names.push_back(e.path().filename().string());
    }
    return names;
  }

  fs::path dir;
  std::string file;
  LogCapture log_capture;
  std::vector<std::string> lines() const { return log_capture.lines(); }
};

TEST_F(SettingsFileTest, ValuesSurviveARestart) {
  {
    // The block destroys this store before the next one opens, so nothing can be carried over in
    // memory.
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
  EXPECT_THAT(others(), ::testing::IsEmpty()) << "the temporary file is renamed into place";

  again.deleteAll();
  // A new store is asked, not the one that was cleared: this shows the deletion reached the file.
  EXPECT_FALSE(open().hasKey("lang"));
}

TEST_F(SettingsFileTest, AnUnusableFileIsLoggedAndReadAsEmpty) {
  // In turn: an object cut off halfway, plain text, valid JSON that is not an object, and bytes
  // that are not UTF-8. The last literal is used as a C string and ends at its zero byte, so two
  // bytes are written and compared.
  for (const char* text : {"{\"lang\": 1, \"spe", "not json at all", "[1, 2]", "\xff\xfe\x00"}) {
    // Captured lines pile up over the passes, and each pass counts exactly one.
    log_capture.clear();
    writeRaw(text);
    engine::Settings s = open();
    EXPECT_FALSE(s.hasKey("lang")) << text;
    ASSERT_EQ(lines().size(), 1u) << text;
    EXPECT_THAT(lines()[0], ::testing::HasSubstr(file));
    // From the second pass on a .bad file already exists, so this also shows that the newer
    // damaged text replaces the older one.
    EXPECT_EQ(contents(file + ".bad"), text) << "kept for a parent to recover";
    s.setInt("lang", 1);  // and the store works again afterwards
    EXPECT_EQ(open().getInt("lang"), 1);
  }
  EXPECT_THAT(others(), ::testing::ElementsAre("settings.json.bad")) << "one generation is kept";
}

// A settings file that is there but cannot be read must never be replaced by defaults, and a
// pipe or a device in its place is neither read (a pipe would block, the zero device never
// ends) nor replaced.
TEST_F(SettingsFileTest, AnUnreadableFileIsToldOnceAndNeverOverwritten) {
  // One way to make the file unreadable, with the step that takes it back. After undo the file
  // must hold the text written at the start of the pass, since the loop compares it.
  struct Case {
    const char* name;
    bool needs_permissions;  // root reads anything: these only hold for other users
    const char* says;
    std::function<void(const std::string&)> make_unreadable;
    std::function<void(const std::string&)> undo;
  };
  const std::string folder = fs::path(file).parent_path().string();
  // Wraps a maker so that the plain file is removed first: mkfifo and create_symlink fail on a
  // name already taken. The maker is captured by copy because the temporary behind the reference
  // is gone by the time the case runs.
  const auto replace = [](const std::function<void(const std::string&)>& make) {
    return [make](const std::string& f) {
      fs::remove(f);
      make(f);
    };
  };
  // The removal must come first. It takes away the link and not its target, and without it the
  // write would go into the device, or wait on the pipe for a reader.
  const auto restore = [](const std::string& f) {
    fs::remove(f);
    std::ofstream(f, std::ios::binary) << R"({"lang": 2})";
  };
  const Case cases[] = {
      {"a folder where the file should be", false, "is not a plain file",
       replace([](const std::string& f) { fs::create_directories(f); }), restore},
      {"a pipe where the file should be", false, "is not a plain file",
       replace([](const std::string& f) { ::mkfifo(f.c_str(), 0600); }), restore},
      {"a link to the zero device", false, "is not a plain file",
       replace([](const std::string& f) { fs::create_symlink("/dev/zero", f); }), restore},
      {"a file without read permission", true, "cannot be read",
       [](const std::string& f) { ::chmod(f.c_str(), 0); },
       [](const std::string& f) { ::chmod(f.c_str(), 0644); }},
      {"a folder without permissions", true, "cannot be read",
       [folder](const std::string&) { ::chmod(folder.c_str(), 0); },
       [folder](const std::string&) { ::chmod(folder.c_str(), 0755); }},
  };
  for (const Case& c : cases) {
    if (c.needs_permissions && ::geteuid() == 0) continue;
    fs::remove_all(dir);
    log_capture.clear();
    writeRaw(R"({"lang": 2})");
    c.make_unreadable(file);
    {
      engine::Settings s = open();
      EXPECT_FALSE(s.hasKey("lang")) << c.name;
      s.setInt("lang", 1);
      // A second write on purpose: the failed read and both refused writes together may leave only
      // one log line.
      s.setInt("speed", 1);
      EXPECT_EQ(s.getInt("lang"), 1) << c.name << ": the game plays on with the choice in memory";
    }
    // Counted after the store is destroyed, so a line logged on its way out would be noticed too.
    ASSERT_EQ(lines().size(), 1u) << c.name;
    EXPECT_THAT(lines()[0], ::testing::HasSubstr(file)) << c.name;
    EXPECT_THAT(lines()[0], ::testing::HasSubstr(c.says)) << c.name;
    EXPECT_THAT(others(), ::testing::IsEmpty()) << c.name << ": nothing written beside it";
    // In these cases restore writes the expected text itself, so the proof that the store left the
    // place alone is taken here, before undo. is_regular_file follows links, so the link to the
    // device counts as not regular, while a plain file renamed over it would be caught.
    if (!c.needs_permissions) {
      EXPECT_FALSE(fs::is_regular_file(file)) << c.name << ": not replaced by a file";
    }
    c.undo(file);
    EXPECT_EQ(contents(file), R"({"lang": 2})") << c.name << ": the child's settings are kept";
  }
}

// A file far past any settings file the game writes is not read into memory: it is kept aside
// like a damaged one, and the settings work again.
TEST_F(SettingsFileTest, AFilePastTheCeilingIsKeptAsideUnread) {
  writeRaw(R"({"lang": 2})");
  // Grows the file to 3 GiB, 3221225472 bytes, mostly as a hole that takes no disk space where the
  // file system supports sparse files. The shift is done in uintmax_t because the number does not
  // fit an int.
  fs::resize_file(file, std::uintmax_t{3} << 30);
  {
    engine::Settings s = open();
    EXPECT_FALSE(s.hasKey("lang"));
    s.setInt("lang", 1);
  }
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_THAT(lines()[0], ::testing::HasSubstr("is over"));
  EXPECT_THAT(lines()[0], ::testing::HasSubstr("kept as " + file + ".bad"));
  // The full size shows that the file was kept whole and not cut to the ceiling.
  EXPECT_EQ(fs::file_size(file + ".bad"), std::uintmax_t{3} << 30);
  EXPECT_EQ(open().getInt("lang"), 1);
}

TEST_F(SettingsFileTest, TwoRunningCopiesShareTheFileWithoutClashing) {
  engine::Settings first = open();
  engine::Settings second = open();
  // The stores write in turn, a hundred writes to one path. The last is second's speed of 49, so
  // that is the value checked; what became of lang is left open here.
  for (int i = 0; i < 50; ++i) {
    first.setInt("lang", i);
    second.setInt("speed", i);
  }
  EXPECT_THAT(lines(), ::testing::IsEmpty());
  EXPECT_EQ(open().getInt("speed"), 49) << "the last write wins, whole";
  EXPECT_THAT(others(), ::testing::IsEmpty());
}

TEST_F(SettingsFileTest, TemporariesOfGoneProcessesAreRemovedAtStart) {
  writeRaw(R"({"lang": 2})");
  const fs::path folder = fs::path(file).parent_path();
  // Carries the id of this very process, which is certainly running. The 999999999 in the list
  // below is far past any process id Linux hands out, and the name without an id has no owner to
  // look for.
  const std::string alive = "settings.json.tmp-" + std::to_string(::getpid()) + "-7";
  for (const std::string& name :
       {std::string("settings.json.tmp"), std::string("settings.json.tmp-999999999-1"), alive}) {
    std::ofstream(folder / name) << "{";
  }
  // Opening the store is what clears the folder, so it has to come before the listing. The value
  // shows that the settings file itself was not swept away.
  EXPECT_EQ(open().getInt("lang"), 2);
  EXPECT_THAT(others(), ::testing::ElementsAre(alive)) << "a running copy's temporary stays";
}

TEST_F(SettingsFileTest, ValuesOfAnotherKindAreSkippedNotFatal) {
  // A list and a fraction are neither whole numbers nor strings. Each is dropped by itself, and
  // the good values on both sides of it still load.
  writeRaw(R"({"lang": 1, "odd": [1], "speed": 2.5, "version": "9"})");
  engine::Settings s = open();
  EXPECT_EQ(s.getInt("lang"), 1);
  EXPECT_EQ(s.getString("version"), "9");
  EXPECT_FALSE(s.hasKey("odd"));
  EXPECT_FALSE(s.hasKey("speed"));
}

TEST_F(SettingsFileTest, WholeNumbersBeyondTheIntRangeAreReadAsAbsentWithOneLogLine) {
  // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits. 2147483648 and -2147483649 are
  // one step outside the int range, playnum and low sit exactly on its ends, and big is 2^64 - 1,
  // too large even for a signed 64-bit number.
  writeRaw(R"({"lang": 4294967297, "speed": 2147483648, "content": -2147483649, "playnum": 2147483647,
              "low": -2147483648, "big": 18446744073709551615})");
  engine::Settings s = open();
  EXPECT_FALSE(s.hasKey("lang")) << "not wrapped to 1";
  EXPECT_FALSE(s.hasKey("speed"));
  EXPECT_FALSE(s.hasKey("content"));
  EXPECT_FALSE(s.hasKey("big"));
  EXPECT_EQ(s.getInt("playnum"), INT_MAX);
  EXPECT_EQ(s.getInt("low"), INT_MIN);
  // One line for each of the four rejected keys. The line for big comes first although it stands
  // last in the text, so the keys are gone through by name and not in file order.
  ASSERT_EQ(lines().size(), 4u);
  EXPECT_THAT(lines()[0], ::testing::HasSubstr("\"big\""));
}

// No storage is given here, so the values live in memory. Nothing is converted: the 3 does not
// come back as the text "3".
TEST(SettingsTest, ReadingAKeyAsTheOtherKindGivesTheDefault) {
  engine::Settings s;
  s.setString("lang", "de");
  EXPECT_EQ(s.getInt("lang"), 0);
  s.setInt("version", 3);
  EXPECT_EQ(s.getString("version"), "");
}

}  // namespace

// Where the settings live: only an absolute folder from the environment is taken, so a game
// started with HOME unset or empty (a service, a cron job, from "/") never writes into the
// folder it was started in or the root; the password database is asked only when both fail.
TEST(SettingsFolderTest, ComesFromTheFirstAbsoluteFolderOrNone) {
  // A null pointer stands for a variable that is not set, as distinct from an empty one, and an
  // empty expected folder means that none was found. The first variable gets only the program's
  // folder added, the other two sources get .config before it.
  struct Case {
    const char* xdg;
    const char* home;
    const char* database;
    const char* folder;
    bool database_asked;
  } const cases[] = {
      {"/x/conf", "/home/kid", "/db", "/x/conf/singalong", false},
      {"rel/conf", "/home/kid", "/db", "/home/kid/.config/singalong", false},
      {"", "/home/kid", "/db", "/home/kid/.config/singalong", false},
      {nullptr, "/home/kid", "/db", "/home/kid/.config/singalong", false},
      {nullptr, nullptr, "/db/kid", "/db/kid/.config/singalong", true},
      {nullptr, "", "/db/kid", "/db/kid/.config/singalong", true},
      {"", ".", "/db/kid", "/db/kid/.config/singalong", true},
      {nullptr, nullptr, "", "", true},
      {nullptr, "", "relative", "", true},
  };
  for (const Case& c : cases) {
    bool asked = false;
    // The database comes in as a function, not a value, so the test can see whether it was
    // consulted at all.
    const std::string folder = platform::posix::settingsFolder(c.xdg, c.home, [&] {
      asked = true;
      return std::string(c.database);
    });
    EXPECT_EQ(folder, c.folder) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    EXPECT_EQ(asked, c.database_asked) << c.folder;
  }
  EXPECT_FALSE(platform::posix::passwordDatabaseHome().empty()) << "the user running the tests has a home";
}

TEST(SettingsFolderTest, NoFolderKeepsTheSettingsInMemory) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // Copied before the environment is changed, because the pointers from getenv may not stay valid
  // afterwards. Further down the pointers serve only to tell set from unset.
  const std::string saved_xdg = xdg ? xdg : "", saved_home = home ? home : "";
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "", 1);
  EXPECT_EQ(platform::posix::userSettingsFile([] { return std::string(); }), "");
  EXPECT_EQ(platform::posix::userSettingsFile([] { return std::string("/db"); }),
            "/db/.config/singalong/settings.json");
  // The environment belongs to the whole process, so later tests would see the change.
  // XDG_CONFIG_HOME was removed and needs putting back only if it was set; HOME was set to empty
  // and must be removed again if it was absent.
  if (xdg) ::setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  if (home)
    ::setenv("HOME", saved_home.c_str(), 1);
  else
    ::unsetenv("HOME");
}

// Two tabs of the page over one browser store: each reads what the other wrote before it writes
// and when told the other has written, so neither undoes the other's choice.
class TabStorage : public engine::SettingsStorage {
 public:
  // Stands for the browser's store. Both tabs hold a reference to it, so it has to outlive them,
  // and each counts its own writes in its own slot.
  struct Shared {
    Values values;
    int writes[2] = {0, 0};
  };
  TabStorage(Shared& shared, int tab) : shared_(shared), tab_(tab) {}
  Values read() override { return shared_.values; }
  void write(const Values& values) override {
    shared_.values = values;
    ++shared_.writes[tab_];
  }
  bool shared() const override { return true; }
  // Compares the other tab's write count with the one seen last, so asking uses up the news: after
  // one write by the other tab the first call says true and the next false. Several writes between
  // two calls count as one change. The index 1 - tab_ needs tab to be 0 or 1.
  bool changedElsewhere() override {
    const int now = shared_.writes[1 - tab_];
    const bool changed = now != seen_;
    seen_ = now;
    return changed;
  }

 private:
  Shared& shared_;
  int tab_;
  int seen_ = 0;
};

TEST(SharedSettingsTest, TwoWritersKeepEachOthersChoices) {
  TabStorage::Shared store;
  engine::Settings a(std::make_unique<TabStorage>(store, 0));
  engine::Settings b(std::make_unique<TabStorage>(store, 1));
  // The speed is written once, at pass 10, and the twenty writes of lang after it must each carry
  // it along. The last pass is 30, and 30 % 3 leaves lang at 0.
  for (int i = 0; i < 31; ++i) {
    a.setInt("lang", i % 3);
    if (i == 10) b.setInt("speed", 1);
  }
  EXPECT_EQ(std::get<int>(store.values.at("speed")), 1) << "the language's writes keep the speed";
  // An absent key would read 0 through getInt as well; at() throws for it, so this proves the key
  // is really stored.
  EXPECT_EQ(std::get<int>(store.values.at("lang")), 0);
  EXPECT_EQ(b.getInt("lang"), 0) << "the other tab reads the language chosen here";
  EXPECT_EQ(a.getInt("speed"), 1);
  EXPECT_GT(b.changesElsewhere(), 0) << "what shows the settings is told";
  const int seen = a.changesElsewhere();
  // Nobody wrote between the two calls, so asking again must not raise the number.
  EXPECT_EQ(a.changesElsewhere(), seen) << "counted once per change";
}
