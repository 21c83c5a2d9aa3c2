// The desktop window draws what the headless renderer draws: both screenshots of the same
// moment must match. Runs the real program under a virtual X display.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `args` in a window (under a virtual X server) and headless, each saving a picture at
// `at` seconds, and checks that the GL and the CPU renderer drew the same picture.
void expectSamePicture(const std::string& args, const std::string& at, long max_differing) {
  // A folder of this test's own: window tests of other runs may be going at the same time.
  const fs::path dir =
      fs::temp_directory_path() /
      ("singalong-window-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
       "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string program = std::string(SINGALONG_BINARY) + " " + args + " --size 640x360 --duration " +
                              std::to_string(std::stod(at) + 0.5) + " --screenshot " + at + ":";
  // The GL and X libraries keep some memory to the end; that is not ours to report.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  ASSERT_EQ(run("xvfb-run -a -s '-screen 0 640x360x24' " + program + (dir / "window.png").string() + " >" +
                (dir / "log.txt").string() + " 2>&1"),
            0);
  ASSERT_EQ(run(program + (dir / "headless.png").string() + " --headless"), 0);

  int w1 = 0, h1 = 0, w2 = 0, h2 = 0, n = 0;
  unsigned char* window = stbi_load((dir / "window.png").c_str(), &w1, &h1, &n, 4);
  unsigned char* headless = stbi_load((dir / "headless.png").c_str(), &w2, &h2, &n, 4);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(headless, nullptr);
  ASSERT_EQ(w1, 640);
  ASSERT_EQ(h1, 360);
  ASSERT_EQ(w2, 640);
  ASSERT_EQ(h2, 360);
  long differing = 0;
  for (int i = 0; i < w1 * h1; ++i) {
    for (int k = 0; k < 3; ++k) {
      if (std::abs(window[i * 4 + k] - headless[i * 4 + k]) > 8) {
        ++differing;
        break;
      }
    }
  }
  // Edges may be rasterised a pixel apart; the pictures themselves must agree.
  EXPECT_LT(differing, max_differing);
  stbi_image_free(window);
  stbi_image_free(headless);
  fs::remove_all(dir);
}

TEST(DesktopWindowTest, ShowsTheSamePictureAsTheHeadlessRenderer) {
  if (run("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  expectSamePicture(std::string("--assets ") + SINGALONG_TEST_DATA_DIR, "0.5", 640 * 360 / 200);
}

TEST(DesktopWindowTest, MasksTheEyesLikeTheHeadlessRenderer) {
  if (run("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // The dot pictures' friend: its pupils (and lids) draw through the elliptical masks of its eyes.
  expectSamePicture(std::string("--assets ") + SINGALONG_ASSETS_DIR +
                        " --scene sceneTraceo --language en --clock 2026-12-22T10:00:00",
                    "1.0", 60);
}

// --autoplay and --trace work in the window as in the headless runner: within a few seconds the
// autoplay presses a play button and the trace shows the song starting.
TEST(DesktopWindowTest, PlaysItselfAndTracesWhatItDoes) {
  if (run("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path trace = fs::temp_directory_path() / ("singalong-window-trace-" + std::to_string(getpid()));
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  ASSERT_EQ(run("xvfb-run -a -s '-screen 0 640x360x24' " + std::string(SINGALONG_BINARY) + " --assets " +
                SINGALONG_ASSETS_DIR + " --size 640x360 --duration 5 --autoplay --trace " + trace.string() +
                " >/dev/null 2>&1"),
            0);
  std::ifstream in(trace);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (fs::is_regular_file(trace)) fs::remove(trace);
  EXPECT_NE(text.find(R"("ev":"scene","name":"sceneGame")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("object":"/AudioSong","clip":"sounds/song_)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("ev":"end")"), std::string::npos) << text;
}

}  // namespace
