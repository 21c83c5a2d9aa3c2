#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio_output.h"
#include "engine/platform.h"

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
class HeadlessPlatform : public engine::Platform {
 public:
  explicit HeadlessPlatform(engine::Vec2 screen = {1280.0f, 720.0f}) : screen_(screen) {}

  engine::Vec2 screenSize() const override { return screen_; }
  // A turned or resized screen (tests).
  void setScreenSize(engine::Vec2 screen) { screen_ = screen; }
  engine::AudioOutput& audio() override { return audio_; }
  engine::FileStatus readFile(const std::string& path, std::string& out) const override;
  // The settings file, or memory only when none was given.
  std::unique_ptr<engine::SettingsStorage> openSettings(const std::string& store) override;
  std::string deviceLanguage() const override;
  std::string callStack() const override;
  std::int64_t localDateTimeTicks() const override;
  void timeAdvanced(double seconds) override;

  void setSettingsFile(std::string file) { settings_file_ = std::move(file); }
  // Empty: the environment's language.
  void setDeviceLanguage(std::string language) { language_ = std::move(language); }
  // The local clock starts at `ticks` and advances with the simulated time.
  void startClockAt(std::int64_t ticks);
  // Any clock at all (tests).
  void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }
  double simulatedTime() const { return time_; }

 private:
  engine::Vec2 screen_;
  HeadlessAudio audio_;
  std::string settings_file_;
  std::string language_;
  std::function<std::int64_t()> clock_;
  double time_ = 0.0;
};

}  // namespace platform::headless
