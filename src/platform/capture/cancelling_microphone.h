// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/microphone.h"
#include "engine/resources.h"
#include "platform/capture/capture.h"

struct SpeexEchoState_;
struct SpeexResamplerState_;

namespace platform::capture {

// A microphone that does not hear the game: what the game plays (the song, decoded here from
// its clip at the time it has reached) is the reference of speexdsp's echo canceller, which
// learns the way from the loudspeaker to the microphone and takes that sound out of what is
// captured; a frame it leaves far below the echo it took out is the echo's remainder and is
// silenced. For the desktop window and the headless runner, whose capture hears the game's
// output as it is.
class CancellingMicrophone final : public engine::Microphone {
 public:
  static constexpr int kFrame = 160;  // 10 ms
  // The echo the filter follows, 128 ms: a longer filter (half a second) learned the child's
  // voice with the song's, which sings the same notes, and took more of it out.
  static constexpr int kEchoTail = 2048;
  // A frame the canceller leaves 10 dB or more below the echo it took out (in energy) is the
  // echo's remainder.
  static constexpr double kResidualGate = 0.1;

  explicit CancellingMicrophone(std::unique_ptr<Capture> capture);
  ~CancellingMicrophone() override;
  CancellingMicrophone(const CancellingMicrophone&) = delete;
  CancellingMicrophone& operator=(const CancellingMicrophone&) = delete;

  void open() override;
  void close() override;
  engine::MicrophoneState state() const override { return state_; }
  std::string problem() const override { return problem_; }
  std::size_t read(float* out, std::size_t max) override;
  void playing(const engine::AudioClip* clip, double clip_seconds) override;

 private:
  void startReference(const engine::AudioClip* clip);
  void stopReference();
  // Decodes the reference until it holds the clip's first `position` samples (at kSampleRate).
  void decodeReferenceTo(long long position);
  std::int16_t referenceAt(long long position) const;
  void cancelFrame();

  std::unique_ptr<Capture> capture_;
  engine::MicrophoneState state_ = engine::MicrophoneState::Off;
  std::string problem_;
  SpeexEchoState_* echo_ = nullptr;

  // The reference: the clip playing, decoded, mixed to mono and brought to kSampleRate, the
  // last second of it in a ring.
  const engine::AudioClip* clip_ = nullptr;
  std::unique_ptr<engine::SoundStream> stream_;
  SpeexResamplerState_* resampler_ = nullptr;
  int stream_channels_ = 0;
  std::vector<std::int16_t> decoded_;    // a piece of the stream, interleaved
  std::vector<std::int16_t> mono_;       // the same piece, mixed down
  std::vector<std::int16_t> reference_;  // ring, indexed by position modulo its size
  long long reference_end_ = 0;          // samples of the clip decoded so far
  long long reference_now_ = 0;          // where the clip is now
  bool reference_done_ = false;

  // Captured samples waiting for a whole frame, with their reference; then the output.
  std::vector<std::int16_t> raw_;
  std::array<std::int16_t, kFrame> mic_frame_{};
  std::array<std::int16_t, kFrame> ref_frame_{};
  std::array<std::int16_t, kFrame> out_frame_{};
  int frame_fill_ = 0;
  std::vector<float> out_;  // ring of cancelled samples not yet read
  std::size_t out_head_ = 0;
  std::size_t out_count_ = 0;
};

}  // namespace platform::capture
