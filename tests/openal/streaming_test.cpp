// SPDX-License-Identifier: GPL-3.0-or-later
// Streaming playback through OpenAL Soft's null output (a device that plays in real time into
// nothing), so the queue of a voice is really played, refilled and released.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    playUntil([] { return false; }, seconds);
  }
  // Updates as the frames would until `done` holds, for at most `seconds` of real time; whether
  // it came. A loaded machine's device may mix late: the deadline is what it may take at most.
  bool playUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      audio_->update();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return done();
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
  EXPECT_TRUE(playUntil([&] { return audio_->activeVoices() == 0; }, song->length_seconds + 10.0))
      << "the voice and its decoder go once the clip has played";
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

// What the device plays, written by OpenAL Soft's wave output (16-bit, 48 kHz): a stopped sound
// fades out over a few frames instead of being cut, which clicks.
class StopFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogToStderr(false);
    dir_ = std::filesystem::temp_directory_path() / ("singalong_wave_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "alsoft.conf") << "[general]\ndrivers=wave\nfrequency=48000\nchannels=mono\n"
                                           "sample-type=int16\n[wave]\nfile="
                                        << (dir_ / "out.wav").string() << "\n";
    setenv("ALSOFT_CONF", (dir_ / "alsoft.conf").c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
  }
  void TearDown() override {
    unsetenv("ALSOFT_CONF");
    std::filesystem::remove_all(dir_);
    engine::setLogToStderr(true);
  }
  // The samples written, after the wave file's 44-byte header.
  std::vector<float> recorded() {
    std::ifstream in(dir_ / "out.wav", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
      std::int16_t v = 0;
      std::memcpy(&v, bytes.data() + i, 2);
      out.push_back(static_cast<float>(v) / 32768.0f);
    }
    return out;
  }
  static float rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
  }

  std::filesystem::path dir_;
  platform::headless::HeadlessPlatform platform_;
  engine::Resources resources_{SINGALONG_TEST_DATA_DIR, &platform_};
};

TEST_F(StopFadeTest, AStoppedSoundFadesOutInsteadOfBeingCut) {
  {
    platform::openal::OpenAlAudio audio;
    audio.openDevice();
    if (!audio.hasDevice()) GTEST_SKIP() << "OpenAL Soft has no wave output here";
    // A steady tone, looped, so the level just before the stop is the level well before it.
    const engine::AudioClipPtr tone = resources_.loadAudio("sounds/beep");
    ASSERT_NE(tone, nullptr);
    const int voice = audio.play(*tone, true, 1.0f);
    auto run = [&](double seconds) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (std::chrono::steady_clock::now() < end) {
        audio.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      }
    };
    run(1.5);
    audio.stop(voice);
    EXPECT_EQ(audio.activeVoices(), 0) << "a stopped voice is gone at once for the game";
    run(0.5);
  }
  const std::vector<float> x = recorded();
  std::size_t last = x.size();
  while (last > 0 && std::fabs(x[last - 1]) < 1e-4f) --last;
  ASSERT_GT(last, 48000u) << "the tone was heard";
  const std::size_t ms = 48;
  const float before = rms(x, last - 200 * ms, last - 100 * ms);
  const float end = rms(x, last - 5 * ms, last);
  ASSERT_GT(before, 0.01f);
  EXPECT_LT(end, 0.25f * before) << "the last 5 ms before silence are a fade's tail, not the tone at full";
}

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
