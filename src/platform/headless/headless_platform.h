// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio_output.h"
#include "engine/microphone.h"
#include "engine/platform.h"
#include "platform/posix/posix_platform.h"

namespace platform::headless {

// No device: the audio clock is the engine's simulated time.
class HeadlessAudio : public engine::AudioOutput {
 public:
  double clock() const override { return clock_; }
  int play(const engine::AudioClip&, bool, float) override { return next_voice_++; }
  void stop(int) override {}
  void setVolume(int, float) override {}
  void advanceTo(double t) { clock_ = t; }

 private:
  double clock_ = 0.0;
  int next_voice_ = 1;
};

// No window and no sound device: a fixed screen size for input and layout, files and settings
// from the POSIX system. Runs, tests and benchmarks make their runs reproducible by fixing the
// device language and the local clock.
class HeadlessPlatform : public posix::PosixPlatform {
 public:
  explicit HeadlessPlatform(engine::Vec2 screen = {1280.0f, 720.0f}) : screen_(screen) {}

  engine::Vec2 screenSize() const override { return screen_; }
  // A turned or resized screen (tests).
  void setScreenSize(engine::Vec2 screen) { screen_ = screen; }
  engine::AudioOutput& audio() override { return audio_; }
  engine::Microphone* microphone() override { return microphone_.get(); }
  // The microphone the run hears (a file played on the simulated clock); none by default.
  void setMicrophone(std::unique_ptr<engine::Microphone> microphone) { microphone_ = std::move(microphone); }
  // The simulated time, in seconds.
  double simulatedTime() const { return time_; }
  const engine::Decoders& decoders() const override;
  // The clock given (or started), else the system's.
  std::int64_t localDateTimeTicks() const override;
  void timeAdvanced(double seconds) override;
  // The local clock starts at `ticks` and advances with the simulated time.
  void startClockAt(std::int64_t ticks);
  // Any clock at all (tests).
  void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

 private:
  engine::Vec2 screen_;
  HeadlessAudio audio_;
  std::unique_ptr<engine::Microphone> microphone_;
  std::function<std::int64_t()> clock_;
  double time_ = 0.0;
};

}  // namespace platform::headless
