// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

#include "game/sing_judge.h"
#include "game/voice_pitch.h"

namespace engine {
class Microphone;
}

// Hears the microphone for the judge: each frame it takes what was captured since the last,
// finds the pitch every 10 ms over the last 32 ms and hands it to the judge with the song time
// it was heard at. The samples live only in two fixed buffers and are overwritten as the next
// come in: nothing is written, kept or sent. Allocates nothing per frame.
class SingListener {
 public:
  static constexpr std::size_t kHop = VoicePitch::kSampleRate / 100;
  static constexpr std::size_t kBlock = 4096;

  // Takes everything `mic` has and judges it; `song_seconds` is the song's time now (the end
  // of what was captured). Without a song the samples are dropped unheard.
  void listen(engine::Microphone& mic, SingJudge* judge, float song_seconds);
  // Forgets the last window (a new song, or listening starts again).
  void reset();
  const VoicePitch::Frame& lastFrame() const { return last_; }

 private:
  void take(const float* samples, std::size_t count, SingJudge& judge, float end_seconds);

  VoicePitch pitch_;
  VoicePitch::Frame last_;
  std::array<float, kBlock> block_{};
  // The newest samples, the last kWindow of them in order at the end.
  std::array<float, VoicePitch::kWindow> window_{};
  std::size_t filled_ = 0;
  std::size_t since_hop_ = 0;
};
