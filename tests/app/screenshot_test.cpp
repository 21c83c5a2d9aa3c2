// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/screenshot.h"

#include <gmock/gmock.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>

#include "platform/codecs/png_encoder.h"
#include "platform/headless/software_renderer.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder's name keeps test programs that run at the same time apart.
    dir = fs::temp_directory_path() / ("singalong-screenshot-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ScreenshotTest, SavesTheFrameAsTheScreenShowsIt) {
  // A red band over the top quarter of a 40 x 20 screen, half transparent: the file shows it
  // at the top, blended and opaque.
  platform::headless::SoftwareRenderer renderer(40, 20);
  engine::DrawList list;
  list.screen = {40.0f, 20.0f};
  engine::DrawQuad band;
  // y runs downward, so the band from 0 to 5 is the top quarter of 20; a picture saved upside down
  // would show it at row 18 instead.
  band.corners[0] = {0.0f, 5.0f};
  band.corners[1] = {40.0f, 5.0f};
  band.corners[2] = {40.0f, 0.0f};
  band.corners[3] = {0.0f, 0.0f};
  band.color = {1.0f, 0.0f, 0.0f, 0.5f};
  list.quads.push_back(band);
  renderer.draw(list);

  const fs::path file = dir / "frame.png";
  std::string problem;
  ASSERT_TRUE(app::saveScreenshot(renderer, platform::codecs::encodePng, file.string(), problem)) << problem;
  int w = 0, h = 0, n = 0;
  // Asks for four channels whatever the file holds, so a pixel takes four bytes: (20, 1) starts at
  // (1 * 40 + 20) * 4 = 240.
  unsigned char* png = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  auto pixel = [&](int x, int y) {
    const unsigned char* p = png + static_cast<std::ptrdiff_t>(y * w + x) * 4;
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  // Half of 255 is 127.5, which rounds to 128 over black; alpha is 255 since the file holds what
  // the screen shows, not the band's own transparency.
  EXPECT_THAT(pixel(20, 1), ::testing::ElementsAre(128, 0, 0, 255));
  EXPECT_THAT(pixel(20, 18), ::testing::ElementsAre(0, 0, 0, 255));
  stbi_image_free(png);
}

TEST_F(ScreenshotTest, SaysWhyNothingWasWrittenAndLeavesNoFile) {
  platform::headless::SoftwareRenderer renderer(8, 8);
  std::string problem;
  EXPECT_FALSE(
      app::saveScreenshot(renderer, platform::codecs::encodePng, (dir / "early.png").string(), problem));
  EXPECT_EQ(problem, "no frame has been drawn");
  EXPECT_FALSE(fs::exists(dir / "early.png"));

  // An empty list still counts as a frame, so the refusals from here on are about the file or the
  // encoder and no longer about a missing picture.
  engine::DrawList list;
  list.screen = {8.0f, 8.0f};
  renderer.draw(list);
  EXPECT_FALSE(app::saveScreenshot(renderer, platform::codecs::encodePng,
                                   (dir / "no" / "such" / "folder.png").string(), problem));
  // The reason is given in the system's own words, here for a folder that does not exist.
  EXPECT_EQ(problem, "No such file or directory");
  EXPECT_FALSE(app::saveScreenshot(renderer, platform::codecs::encodePng, "/dev/full", problem));
  EXPECT_EQ(problem, "No space left on device");
  // A port without a PNG encoder (the page) writes nothing and says so.
  EXPECT_FALSE(app::saveScreenshot(renderer, nullptr, (dir / "page.png").string(), problem));
  EXPECT_EQ(problem, "this port writes no pictures");
  EXPECT_FALSE(fs::exists(dir / "page.png"));
}

}  // namespace
