// Streaming playback through OpenAL Soft's null output (a device that plays in real time into
// nothing), so the queue of a voice is really played, refilled and released.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/log.h"
#include "engine/resources.h"
#include "platform/headless/headless_platform.h"
#include "platform/openal/openal_audio.h"

namespace {

class StreamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    setenv("ALSOFT_DRIVERS", "null", 1);
    audio_ = std::make_unique<platform::openal::OpenAlAudio>();
    audio_->openDevice();
    if (!audio_->hasDevice()) GTEST_SKIP() << "OpenAL Soft has no null output here";
  }
  void TearDown() override { engine::setLogToStderr(true); }

  engine::AudioClipPtr clip(const char* path) { return resources_.loadAudio(path); }

  // Updates as the frames would, for `seconds` of real time.
  void play(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      audio_->update();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  }

  platform::headless::HeadlessPlatform platform_;
  engine::Resources resources_{SINGALONG_ASSETS_DIR, &platform_};
  std::unique_ptr<platform::openal::OpenAlAudio> audio_;
};

TEST_F(StreamingTest, AVoicePlaysItsClipToTheEndAndIsThenReleased) {
  // Longer than the first buffers, so it plays only if the queue is refilled.
  const engine::AudioClipPtr song = clip("sounds/traceo_complete");
  ASSERT_NE(song, nullptr);
  ASSERT_GT(song->length_seconds, 2.0 * platform::openal::OpenAlAudio::kBufferFrames *
                                      platform::openal::OpenAlAudio::kFirstBuffers / song->sample_rate);
  audio_->play(*song, false, 1.0f);
  EXPECT_EQ(audio_->activeVoices(), 1);
  play(song->length_seconds * 0.6);
  EXPECT_EQ(audio_->activeVoices(), 1) << "still playing after the first buffers ran out";
  play(song->length_seconds * 0.4 + 0.5);
  EXPECT_EQ(audio_->activeVoices(), 0) << "the voice and its decoder go once the clip has played";
}

TEST_F(StreamingTest, ALoopingVoicePlaysOnPastItsEndUntilStopped) {
  const engine::AudioClipPtr beep = clip("sounds/line_start");
  ASSERT_NE(beep, nullptr);
  const int voice = audio_->play(*beep, true, 0.5f);
  play(beep->length_seconds * 3.0 + 0.3);
  EXPECT_EQ(audio_->activeVoices(), 1);
  audio_->stop(voice);
  EXPECT_EQ(audio_->activeVoices(), 0);
}

}  // namespace

// The device opens by itself after the first frames, in the background; a sound asked for
// meanwhile waits for it, and leaving meanwhile closes what was opened.
class OpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    setenv("ALSOFT_DRIVERS", "null", 1);
    platform::openal::OpenAlAudio probe;
    probe.openDevice();
    if (!probe.hasDevice()) GTEST_SKIP() << "OpenAL Soft has no null output here";
  }
  void TearDown() override { engine::setLogToStderr(true); }

  platform::headless::HeadlessPlatform platform_;
  engine::Resources resources_{SINGALONG_ASSETS_DIR, &platform_};
};

TEST_F(OpeningTest, TheDeviceOpensInTheBackgroundAndASoundWaitsForIt) {
  for (int wait_for_it : {0, 1}) {
    SCOPED_TRACE(wait_for_it ? "updated until it is open" : "a sound at once");
    platform::openal::OpenAlAudio audio;
    for (int i = 0; i < platform::openal::OpenAlAudio::kUpdatesBeforeOpening; ++i) audio.update();
    if (wait_for_it) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!audio.hasDevice() && std::chrono::steady_clock::now() < end) {
        audio.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_TRUE(audio.hasDevice()) << "opened without being asked";
    }
    const engine::AudioClipPtr beep = resources_.loadAudio("sounds/line_start");
    ASSERT_NE(beep, nullptr);
    audio.play(*beep, false, 1.0f);
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_EQ(audio.activeVoices(), 1);
  }
  // Gone while the opening is still going on: it ends, and its device is closed (ASan tells).
  auto leaving = std::make_unique<platform::openal::OpenAlAudio>();
  for (int i = 0; i < platform::openal::OpenAlAudio::kUpdatesBeforeOpening; ++i) leaving->update();
  leaving.reset();
}
