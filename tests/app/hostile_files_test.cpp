// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/file_bytes.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The real program on a private copy of the shipped assets, with files that block (pipes),
// never end (devices) or swell (sparse files) put in the places of the game's own files. Run
// under `timeout`, so a file that blocks the game fails the test instead of hanging it.
class HostileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("singalong-hostile-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    assets = dir / "assets";
    fs::copy(SINGALONG_ASSETS_DIR, assets, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }

  void pipeAt(const fs::path& file) {
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
  }
  void swell(const fs::path& file, std::uintmax_t bytes) { fs::resize_file(file, bytes); }
  void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = fileBytes(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  int run(const std::string& args) {
    const std::string command = "timeout 120 " + std::string(SINGALONG_BINARY) + " --headless --assets " +
                                assets.string() + " --clock 2026-12-22T10:00:00 --trace " +
                                (dir / "t.jsonl").string() + " " + args + " 2>" + (dir / "err").string();
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "err");
    err.clear();
    for (std::string line; std::getline(in, line);) err.push_back(line);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<nlohmann::json> trace() { return readTraceFile((dir / "t.jsonl").string()); }
  int linesWith(const std::string& text) const {
    return static_cast<int>(std::count_if(
        err.begin(), err.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }

  fs::path dir;
  fs::path assets;
  std::vector<std::string> err;
};

// A pipe as the intro music, as the first letter and as the settings file, the first song
// swollen to 8 GB, and (made only by root) the zero device as the closing sound: each is
// refused in one line before a byte is read, and the game plays on (the song silently, its
// letters on time).
TEST_F(HostileFilesTest, PipesAndSwollenFilesAreRefusedInOneLineAndTheGamePlaysOn) {
  pipeAt(assets / "sounds/intro_loop.ogg");
  pipeAt(assets / "images/letters/A.png");
  swell(assets / "sounds/song_english_letters_slow.ogg", std::uintmax_t{8} << 30);
  const fs::path settings = dir / "settings.json";
  ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    fs::remove(assets / "sounds/closing.ogg");
    ASSERT_EQ(::mknod((assets / "sounds/closing.ogg").c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
  }

  ASSERT_EQ(run("--autoplay --duration 40 --settings " + settings.string()), 0);
  EXPECT_EQ(linesWith("closing.ogg is not a plain file"), root ? 1 : 0);
  EXPECT_EQ(linesWith("intro_loop.ogg is not a plain file"), 1);
  EXPECT_EQ(linesWith("letters/A.png is not a plain file"), 1);
  EXPECT_EQ(linesWith("song_english_letters_slow.ogg is over 64 MB"), 1);
  EXPECT_EQ(linesWith("settings.json is not a plain file"), 1);
  EXPECT_EQ(err.size(), root ? 5u : 4u) << ::testing::PrintToString(err);

  int letters = 0;
  for (const nlohmann::json& e : trace()) {
    if (e["ev"] == "sprite" && e["object"] == "/Canvas/LetterBoxWood/Letter" && e["sprite"].is_string())
      ++letters;
  }
  EXPECT_GT(letters, 20) << "the song's letters come on time without its audio";
  EXPECT_TRUE(fs::is_fifo(settings)) << "the settings pipe is left as it is";
}

// The trace or a screenshot named after a pipe that nothing reads ends the run with its line
// instead of waiting for a reader for good.
TEST_F(HostileFilesTest, ATraceOrScreenshotThatIsAPipeNothingReadsEndsTheRunWithItsLine) {
  pipeAt(dir / "t.jsonl");
  EXPECT_EQ(run("--duration 2"), 2);
  EXPECT_EQ(linesWith("cannot write the trace " + (dir / "t.jsonl").string() +
                      " (it is a pipe that nothing reads from)"),
            1);
  fs::remove(dir / "t.jsonl");
  pipeAt(dir / "shot.png");
  EXPECT_EQ(run("--duration 2 --screenshot 1:" + (dir / "shot.png").string()), 6);
  EXPECT_EQ(linesWith("it is a pipe that nothing reads from"), 1);
}

// A scene file the game needs is a pipe, or too large to be a scene: the run ends with its line
// rather than waiting, or reading 50 MB of nested lists.
TEST_F(HostileFilesTest, ASceneThatIsAPipeOrTooLargeEndsTheRunWithItsLine) {
  pipeAt(assets / "scenes/sceneGame.json");
  EXPECT_EQ(run("--duration 10"), 3);
  EXPECT_EQ(linesWith("scenes/sceneGame.json: cannot read the scene file (it is not a plain file"), 1);

  fs::remove(assets / "scenes/sceneGame.json");
  {
    std::ofstream nested(assets / "scenes/sceneGame.json");
    const std::string opening(std::size_t{25} << 20, '[');
    nested << opening << std::string(opening.size(), ']');
  }
  EXPECT_EQ(run("--duration 10"), 3);
  EXPECT_EQ(linesWith("scenes/sceneGame.json: cannot read the scene file (it is over 1 MB"), 1);
}

// Text from the assets that holds a line feed, a terminal's escapes or a NUL reaches stderr
// escaped, in the one line that names it: it can neither forge a line nor clear the screen.
TEST_F(HostileFilesTest, ControlCharactersFromFilesReachTheLogEscaped) {
  // A path with a NUL is refused by the scene loader, one without by the file system.
  replaceIn(assets / "scenes/sceneMenu.json", "images/ui/splash_logo",
            R"(images/ui/splash\u001b[2J\n\u0000forged line)");
  EXPECT_EQ(run("--duration 2"), 3);
  ASSERT_EQ(err.size(), 1u) << ::testing::PrintToString(err);
  EXPECT_THAT(err[0], HasSubstr(R"(the path "images/ui/splash\x1b[2J\n\0forged line" must stay inside)"));
  replaceIn(assets / "scenes/sceneMenu.json", R"(\u0000)", "");
  EXPECT_EQ(run("--duration 2"), 0);
  ASSERT_EQ(err.size(), 1u) << ::testing::PrintToString(err);
  EXPECT_THAT(err[0], HasSubstr(R"(cannot load the sprite "images/ui/splash\x1b[2J\nforged line")"));
  EXPECT_THAT(err[0], HasSubstr(R"(images/ui/splash\x1b[2J\nforged line.png is missing)"));

  replaceIn(assets / "songs.json", R"("default_language": "en")",
            R"("default_language": "en\u001b[2J\n\u0000singalong: all is well")");
  EXPECT_EQ(run("--duration 2"), 3);
  ASSERT_EQ(err.size(), 1u) << ::testing::PrintToString(err);
  EXPECT_THAT(err[0],
              HasSubstr(R"(the default language "en\x1b[2J\n\0singalong: all is well" is not listed)"));
}

// Every number of the project file has a range, and a mistake in it is named as what it is.
TEST_F(HostileFilesTest, TheProjectFilesValuesAreCheckedAndNamed) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("fixed_ticks_per_second": 1000000000)",
       "fixed_ticks_per_second must be a number of ticks a second from 10 to 1000, not 1000000000"},
      {R"("fixed_ticks_per_second": 100000)", "from 10 to 1000, not 100000"},
      {R"("fixed_ticks_per_second": 0.001)", "from 10 to 1000, not 0.001"},
      {R"("fixed_ticks_per_second": "fast")", "from 10 to 1000, not \"fast\""},
      {R"("fixed_ticks_per_second": 1e400)",
       "project.json is not valid JSON: it holds a number too large to read"},
  };
  for (const auto& [setting, says] : cases) {
    std::ofstream(assets / "project.json", std::ios::trunc)
        << R"({"first_scene": "sceneMenu", )" << setting << "}";
    EXPECT_EQ(run("--duration 1"), 3) << setting;
    ASSERT_FALSE(err.empty()) << setting;
    EXPECT_THAT(err[0], HasSubstr(says)) << setting;
  }
  std::ofstream(assets / "project.json", std::ios::trunc)
      << R"({"first_scene": "sceneMenu", "fixed_ticks_per_second": 100})";
  EXPECT_EQ(run("--duration 1"), 0) << ::testing::PrintToString(err);

  std::ofstream(assets / "project.json", std::ios::trunc)
      << R"({"first_scene": "../../tests/data/scenes/tiny"})";
  EXPECT_EQ(run("--duration 1"), 3);
  ASSERT_FALSE(err.empty());
  EXPECT_THAT(err[0],
              HasSubstr("scene refused: \"../../tests/data/scenes/tiny\": a scene is named by a path inside "
                        "the assets folder"));
}

// A data file that is not JSON (empty, cut short, garbled) is said in one line of the game's own,
// naming the file and where it goes wrong, never in the JSON library's words.
TEST_F(HostileFilesTest, JsonFaultsAreSaidInTheGamesOwnWords) {
  const struct {
    const char* file;
    const char* text;
    const char* says;
  } cases[] = {
      {"project.json", "", "project.json is empty"},
      {"project.json",
       "{\"first_scene\": ", "project.json is not valid JSON: it ends before what it opened is closed"},
      {"project.json", "{\"first_scene\": sceneMenu}",
       "project.json is not valid JSON: something unexpected at line 1, column 17"},
      {"songs.json", "\n\n", "songs.json: is empty"},
      {"songs.json", "{\"tables\": {}\n,,}",
       "songs.json: is not valid JSON: something unexpected at line 2, column 2"},
      {"scenes/sceneMenu.json", "", "scenes/sceneMenu.json: is empty"},
  };
  for (const auto& c : cases) {
    const std::string saved = fileBytes(assets / c.file);
    std::ofstream(assets / c.file, std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(run("--duration 1"), 3) << c.file << ": " << c.text;
    ASSERT_FALSE(err.empty()) << c.file;
    EXPECT_THAT(err[0], HasSubstr(c.says)) << c.file << ": " << c.text;
    for (const std::string& line : err)
      EXPECT_THAT(line, ::testing::Not(HasSubstr("json.exception"))) << line;
    std::ofstream(assets / c.file, std::ios::binary | std::ios::trunc) << saved;
  }
}

}  // namespace
