// SPDX-License-Identifier: GPL-3.0-or-later
// The one pacing policy of the window and the page, and the frame every run shares: how the
// port's clock becomes the game's frames.
#include "app/frame_pacing.h"

#include <gmock/gmock.h>

#include <cmath>

#include "app/game_run.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "platform/headless/headless_platform.h"

namespace {

using app::FramePacing;

struct Display {
  const char* name;
  double hz;
  int target;
  double frames_per_second;  // frames the game runs a second on it
};

void PrintTo(const Display& d, std::ostream* os) { *os << d.name; }

class DisplayTest : public ::testing::TestWithParam<Display> {};

// Over ten seconds of callbacks at the display's rate (each a little early or late), the game's
// frames keep with the clock and come at the target rate or the display's, whichever is lower.
TEST_P(DisplayTest, TheGameKeepsTheClocksTimeAtTheFrameRateItAsksFor) {
  const Display& d = GetParam();
  FramePacing pacing;
  double game = 0.0;
  int frames = 0;
  double longest = 0.0;
  const int callbacks = static_cast<int>(10.0 * d.hz);
  for (int i = 0; i <= callbacks; ++i) {
    const double jitter = (i % 3 == 1 ? 0.08 : i % 3 == 2 ? -0.08 : 0.0) / d.hz;
    if (const auto seconds = pacing.frameAt(1.0 + i / d.hz + jitter, d.target)) {
      if (frames > 0) game += *seconds;  // the first frame starts the clock
      longest = std::max(longest, *seconds);
      ++frames;
    }
  }
  EXPECT_NEAR(game, 10.0, 2.0 / d.hz) << "the game's time is the clock's";
  EXPECT_NEAR(frames / 10.0, d.frames_per_second, 1.0);
  EXPECT_LT(longest, 2.5 / d.frames_per_second) << "no frame stands for several";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayTest,
    ::testing::Values(Display{"at60hz", 60.0, 60, 60.0}, Display{"at120hz", 120.0, 60, 60.0},
                      Display{"at144hz", 144.0, 60, 60.0}, Display{"at50hz", 50.0, 60, 50.0},
                      Display{"at30fps", 60.0, 30, 30.0}),
    [](const ::testing::TestParamInfo<Display>& p) { return std::string(p.param.name); });

TEST(FramePacingTest, TheFirstFrameIsOneTargetFrameAndAStallOneShortFrame) {
  FramePacing pacing;
  EXPECT_EQ(pacing.nextDue(5.0), 5.0) << "before the first frame: now";
  ASSERT_EQ(pacing.frameAt(5.0, 60), 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(pacing.nextDue(5.5), 5.0 + 1.0 / 60.0);
  EXPECT_EQ(pacing.frameAt(5.0 + 0.5 / 60.0, 60), std::nullopt) << "too soon";
  EXPECT_EQ(pacing.frameAt(9.0, 60), FramePacing::kMaxFrameSeconds) << "four seconds away: one short frame";
  EXPECT_DOUBLE_EQ(pacing.nextDue(9.0), 9.0 + 0.75 / 60.0) << "not made to catch up";
  EXPECT_EQ(pacing.frameAt(8.0, 60), std::nullopt) << "a clock that steps back runs no frame";
  EXPECT_NEAR(*pacing.frameAt(9.0 + 1.0 / 30.0, 60), 1.0 / 30.0, 1e-12);
}

// The frame every run shares, on the real game with a port's clock: a headless platform fed the
// moments a 120 Hz display calls back.
class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::setLogToStderr(false); }
  void TearDown() override {
    engine::installSettings(nullptr);
    engine::setLogToStderr(true);
  }
  static app::Options windowOptions() {
    app::Options options;
    options.assets = SINGALONG_ASSETS_DIR;
    options.duration = 0.0;  // a window: until it is closed
    return options;
  }
};

TEST_F(GameRunTest, OnAFastDisplayTheGameRunsAtItsFrameRateInTheClocksTime) {
  app::GameRun run(windowOptions(), std::make_unique<platform::headless::HeadlessPlatform>());
  ASSERT_TRUE(run.ok());
  int shown = 0;
  int skipped = 0;
  for (int i = 0; i < 240; ++i) {
    const app::GameRun::Frame f = run.frameAt(i / 120.0);
    ASSERT_NE(f, app::GameRun::Frame::Ended);
    (f == app::GameRun::Frame::Shown ? shown : skipped) += 1;
  }
  EXPECT_EQ(shown, 120);
  EXPECT_EQ(skipped, 120);
  EXPECT_NEAR(run.engine().time().time, 2.0, 1.0 / 60.0);
  // A long stall (the tab hidden for a minute) is one short frame for the game.
  ASSERT_EQ(run.frameAt(62.0), app::GameRun::Frame::Shown);
  EXPECT_NEAR(run.engine().time().time, 2.0 + FramePacing::kMaxFrameSeconds, 1.0 / 60.0);
  EXPECT_EQ(run.finish(), 0);
}

TEST_F(GameRunTest, ARunEndsAtItsDurationOrAQuitWithItsStatus) {
  app::Options options = windowOptions();
  options.duration = 0.5;
  app::GameRun timed(options, std::make_unique<platform::headless::HeadlessPlatform>());
  int frames = 0;
  while (timed.nextFrame() != app::GameRun::Frame::Ended) ++frames;
  EXPECT_EQ(frames, 30) << "half a second of frames at 60 a second";
  EXPECT_EQ(timed.finish(), 0);

  app::GameRun quit(windowOptions(), std::make_unique<platform::headless::HeadlessPlatform>());
  ASSERT_EQ(quit.nextFrame(), app::GameRun::Frame::Shown);
  quit.engine().loadScene("noSuchScene");
  EXPECT_EQ(quit.nextFrame(), app::GameRun::Frame::Shown) << "the frame that finds it cannot load";
  EXPECT_EQ(quit.frameAt(100.0), app::GameRun::Frame::Ended);
  EXPECT_EQ(quit.finish(), 3) << "a scene that could not load";
}

}  // namespace
