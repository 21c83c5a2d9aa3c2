#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_output.h"

namespace platform::openal {

// Sound through OpenAL Soft. Without a sound device (or when it fails to open) the game runs on
// silently: the clock still advances and sources still end on time.
class OpenAlAudio : public engine::AudioOutput {
 public:
  OpenAlAudio();
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  bool hasDevice() const { return context_ != nullptr; }
  double clock() const override;
  int play(const engine::AudioClip& clip, bool loop, float volume) override;
  void stop(int voice) override;
  void setVolume(int voice, float volume) override;
  void setPaused(bool paused) override;

 private:
  unsigned buffer(const engine::AudioClip& clip);

  void* device_ = nullptr;
  void* context_ = nullptr;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::map<std::string, unsigned> buffers_;
  std::map<int, unsigned> sources_;
  int next_voice_ = 1;
  // Time spent paused, which the clock leaves out, and when the current pause began.
  double paused_seconds_ = 0.0;
  bool paused_ = false;
  std::chrono::steady_clock::time_point paused_at_;
};

}  // namespace platform::openal
