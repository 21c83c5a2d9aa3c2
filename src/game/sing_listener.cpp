// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/sing_listener.h"

#include <algorithm>

#include "engine/microphone.h"

void SingListener::listen(engine::Microphone& mic, SingJudge* judge, float song_seconds) {
  // What was captured since the last frame ends now; read in blocks, oldest first.
  std::size_t n = 0;
  while ((n = mic.read(block_.data(), block_.size())) > 0) {
    if (judge != nullptr) take(block_.data(), n, *judge, song_seconds);
    if (n < block_.size()) break;
  }
}

void SingListener::take(const float* samples, std::size_t count, SingJudge& judge, float end_seconds) {
  constexpr float kSecondsPerSample = 1.0f / static_cast<float>(VoicePitch::kSampleRate);
  const auto analyse = [&](std::size_t i) {
    last_ = pitch_.analyse(window_.data());
    judge.hear(end_seconds - static_cast<float>(count - 1 - i) * kSecondsPerSample, last_);
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (filled_ < window_.size()) {
      window_[filled_++] = samples[i];
      if (filled_ == window_.size()) analyse(i);
      continue;
    }
    // The window slides a hop at a time: shifted once a hop, not once a sample.
    if (since_hop_ == 0) std::copy(window_.begin() + kHop, window_.end(), window_.begin());
    window_[window_.size() - kHop + since_hop_] = samples[i];
    if (++since_hop_ == kHop) {
      since_hop_ = 0;
      analyse(i);
    }
  }
}

void SingListener::reset() {
  filled_ = 0;
  since_hop_ = 0;
  last_ = {};
}
