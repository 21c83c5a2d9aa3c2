// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop window draws what the headless renderer draws: both screenshots of the same
// moment must match. Runs the real program under a virtual X display.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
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

// The test assets with an opaque picture (no alpha channel) and two scenes of layers: the GL
// renderer draws opaque pictures without blending, leaves out what an opaque full-screen picture
// hides (and then does not clear), moves a picture into an earlier batch of its texture only
// when nothing between overlaps it, and shades the sky and plain colours without a texture.
fs::path layeredAssets() {
  fs::path dir = fs::temp_directory_path() / ("singalong-layers-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::copy(SINGALONG_TEST_DATA_DIR, dir, fs::copy_options::recursive);
  std::vector<unsigned char> rgb(std::size_t{64} * 32 * 3);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      unsigned char* p = &rgb[static_cast<std::size_t>((y * 64 + x) * 3)];
      p[0] = static_cast<unsigned char>(x * 4);
      p[1] = static_cast<unsigned char>(y * 8);
      p[2] = static_cast<unsigned char>(255 - x * 2);
    }
  }
  stbi_write_png((dir / "images" / "opaque.png").c_str(), 64, 32, 3, rgb.data(), 64 * 3);
  const std::string camera = R"({ "name": "Main Camera", "transform": { "position": [0, 0, -10] },
    "components": [ { "type": "Camera", "orthographic_size": 5 },
      { "type": "SkyBackground", "gradient": { "colors": [{ "color": "#FF8040", "time": 0 }, { "color": "#2040C0", "time": 1 }],
                                             "alphas": [{ "alpha": 1, "time": 0 }, { "alpha": 1, "time": 1 }] } } ] })";
  auto picture = [](const std::string& name, const std::string& rect, const std::string& sprite,
                    const std::string& more = "") {
    return R"({ "name": ")" + name + R"(", "rect": )" + rect +
           R"(, "components": [ { "type": "Image", "sprite": ")" + sprite + R"(")" + more + " } ] }";
  };
  std::ofstream(dir / "scenes" / "layers.json")
      << R"({ "objects": [ )" << camera
      << R"(, { "name": "Canvas", "rect": {}, "components": [ { "type": "Canvas" } ], "children": [ )"
      << picture("Wall", R"({ "anchored": [-700, 200], "size": [900, 600], "rotation": 10 })",
                 "images/opaque")
      << ", "
      << picture("Faded", R"({ "anchored": [700, 300], "size": [600, 400] })", "images/opaque",
                 R"(, "color": "#FFFFFF80")")
      << ", " << picture("Left", R"({ "anchored": [-900, -400], "size": [300, 300] })", "images/square")
      << ", "
      << R"({ "name": "Band", "rect": { "anchored": [0, -400], "size": [1200, 200] },
              "components": [ { "type": "Image", "plain_color": true, "color": "#30C05080" } ] }, )"
      << picture("Right", R"({ "anchored": [900, -400], "size": [300, 300] })", "images/square") << ", "
      << picture("OnTheBand", R"({ "anchored": [300, -400], "size": [300, 300], "rotation": -15 })",
                 "images/square")
      << R"(, { "name": "Window", "rect": { "anchored": [0, 300], "size": [400, 400], "rotation": 20 },
              "components": [ { "type": "Image", "sprite": "images/opaque" }, { "type": "Mask", "ellipse": true } ],
              "children": [ )"
      << picture("Inside", R"({ "size": [700, 300] })", "images/square") << " ] } ] } ] }\n";
  std::ofstream(dir / "scenes" / "cover.json")
      << R"({ "objects": [ )" << camera
      << R"(, { "name": "Canvas", "rect": {}, "components": [ { "type": "Canvas" } ], "children": [ )"
      << picture("Hidden", R"({ "anchored": [0, 0], "size": [800, 800] })", "images/square") << ", "
      << picture("Cover", R"({ "size": [3200, 1800] })", "images/opaque") << ", "
      << picture("OnTop", R"({ "anchored": [200, 100], "size": [500, 500] })", "images/square")
      << " ] } ] }\n";
  return dir;
}

TEST(DesktopWindowTest, DrawsLayersAsTheHeadlessRendererDoes) {
  if (run("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path assets = layeredAssets();
  expectSamePicture("--assets " + assets.string() + " --scene layers", "0.5", 640 * 360 / 200);
  expectSamePicture("--assets " + assets.string() + " --scene cover", "0.5", 640 * 360 / 200);
  fs::remove_all(assets);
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

// The sound libraries say nothing of their own on the terminal (on a machine without a sound
// card, ALSA and OpenAL Soft would print nine lines); the game's own line is all there is.
TEST(DesktopWindowTest, PrintsNoLinesOfTheSoundLibraries) {
  if (run("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path err = fs::temp_directory_path() / ("singalong-window-stderr-" + std::to_string(getpid()));
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  unsetenv("ALSOFT_LOGLEVEL");
  ASSERT_EQ(run("xvfb-run -a -s '-screen 0 640x360x24' " + std::string(SINGALONG_BINARY) + " --assets " +
                SINGALONG_ASSETS_DIR + " --size 640x360 --duration 2 >/dev/null 2>" + err.string()),
            0);
  std::ifstream in(err);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(err);
  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
  EXPECT_EQ(text.find("AL lib"), std::string::npos) << text;
}

}  // namespace
