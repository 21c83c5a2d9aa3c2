#pragma once

#include "engine/engine.h"

namespace engine::headless {

// No device: the audio clock is the engine's simulated time.
class HeadlessAudio : public AudioOutput {
 public:
  double clock() const override { return clock_; }
  int play(const AudioClip&, bool, float) override { return next_voice_++; }
  void stop(int) override {}
  void setVolume(int, float) override {}
  void advanceTo(double t) { clock_ = t; }

 private:
  double clock_ = 0.0;
  int next_voice_ = 1;
};

// No window and no sound device; a fixed screen size for input and layout.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(Vec2 screen = {1280.0f, 720.0f}) : screen_(screen) {}
  Vec2 screenSize() const override { return screen_; }
  AudioOutput& audio() override { return audio_; }
  void timeAdvanced(double seconds) override { audio_.advanceTo(seconds); }

 private:
  Vec2 screen_;
  HeadlessAudio audio_;
};

// The call-stack text from the C library (glibc's backtrace), for the engine log.
std::string posixCallStack();

}  // namespace engine::headless
