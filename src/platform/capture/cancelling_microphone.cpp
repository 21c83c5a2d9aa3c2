// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/capture/cancelling_microphone.h"

#include <speex/speex_echo.h>
#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>

namespace platform::capture {

namespace {
constexpr std::size_t kPiece = 1024;  // frames of the stream decoded at a time
// Two seconds of reference, so a sample captured somewhat before the clip's present position can
// still be looked up.
constexpr std::size_t kRing = 2 * static_cast<std::size_t>(engine::Microphone::kSampleRate);
}  // namespace

CancellingMicrophone::CancellingMicrophone(std::unique_ptr<Capture> capture)
    : capture_(std::move(capture)),
      decoded_(kPiece * 2),
      mono_(kPiece),
      reference_(kRing),
      raw_(4096),
      out_(kSampleRate) {}

// Both calls are needed: close() frees the echo state and stopReference() the resampler, plain C
// objects that no member's destructor would free.
CancellingMicrophone::~CancellingMicrophone() {
  close();
  stopReference();
}

void CancellingMicrophone::open() {
  // Opening twice would put a second echo state over the first and leak it. After a failed open
  // the state is Missing, so another call tries again.
  if (state_ == engine::MicrophoneState::Listening) return;
  std::string why;
  problem_.clear();
  // Without a capture the test stops at its first half and `why` stays empty, which gives the
  // general wording below.
  if (!capture_ || !capture_->open(why)) {
    state_ = engine::MicrophoneState::Missing;
    problem_ = why.empty() ? std::string("there is none") : why;
    return;
  }
  // Each opening begins with a filter that has learned nothing. The canceller has to be told the
  // rate, as it does not take it from the samples.
  echo_ = speex_echo_state_init(kFrame, kEchoTail);
  int rate = kSampleRate;
  speex_echo_ctl(echo_, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
  frame_fill_ = 0;
  out_head_ = out_count_ = 0;
  state_ = engine::MicrophoneState::Listening;
}

void CancellingMicrophone::close() {
  // Only a capture that was opened is closed. After a failed open the state stays Missing, and the
  // reference goes on following the clip in either case.
  if (capture_ && state_ == engine::MicrophoneState::Listening) capture_->close();
  if (echo_ != nullptr) speex_echo_state_destroy(echo_);
  echo_ = nullptr;
  out_head_ = out_count_ = 0;
  frame_fill_ = 0;
  if (state_ == engine::MicrophoneState::Listening) state_ = engine::MicrophoneState::Off;
}

void CancellingMicrophone::playing(const engine::AudioClip* clip, double clip_seconds) {
  // The clip's time as a sample count. A step back of up to a quarter of a second keeps the
  // stream: at 16000 Hz, after 40000 a report of 37000 goes on (41000 is not below 40000), while
  // 35000 starts the clip again.
  const long long now = std::llround(clip_seconds * kSampleRate);
  // A new clip, or the same one started again from the beginning.
  if (clip != clip_ || (clip != nullptr && now + kSampleRate / 4 < reference_now_)) startReference(clip);
  // Set after startReference(), which puts it back to 0 through stopReference().
  reference_now_ = clip != nullptr ? now : 0;
}

void CancellingMicrophone::startReference(const engine::AudioClip* clip) {
  stopReference();
  // Kept even when the sound cannot be opened, so playing() does not try the same clip again on
  // every call; the reference is then silence.
  clip_ = clip;
  if (clip == nullptr) return;
  stream_ = engine::openSound(*clip);
  if (!stream_) return;
  stream_channels_ = std::clamp(stream_->channels(), 1, 2);
  int error = 0;
  resampler_ = speex_resampler_init(1, static_cast<spx_uint32_t>(stream_->sampleRate()),
                                    static_cast<spx_uint32_t>(kSampleRate), 5, &error);
  // A stream without a resampler is dropped, so decodeReferenceTo() can rely on having both.
  if (resampler_ == nullptr) stream_.reset();
  // Drops the delay the resampler's filter puts at its start; otherwise the whole reference would
  // lie late against the clip's time.
  if (resampler_ != nullptr) speex_resampler_skip_zeros(resampler_);
}

void CancellingMicrophone::stopReference() {
  stream_.reset();
  if (resampler_ != nullptr) speex_resampler_destroy(resampler_);
  resampler_ = nullptr;
  clip_ = nullptr;
  reference_end_ = 0;
  reference_now_ = 0;
  reference_done_ = false;
  std::fill(reference_.begin(), reference_.end(), std::int16_t{0});
}

void CancellingMicrophone::decodeReferenceTo(long long position) {
  // The stream is only read forward and in whole pieces, so this may decode past `position`, and a
  // jump ahead in the clip decodes everything between.
  while (stream_ && !reference_done_ && reference_end_ < position) {
    const int frames = stream_->read(decoded_.data(), static_cast<int>(kPiece));
    if (frames <= 0) {
      reference_done_ = true;
      break;
    }
    for (int i = 0; i < frames; ++i) {
      int sum = 0;
      for (int c = 0; c < stream_channels_; ++c)
        sum += decoded_[static_cast<std::size_t>(i * stream_->channels() + c)];
      // The mean rather than the sum, so two loud channels still fit 16 bits: 30000 and 20000 give
      // 25000.
      mono_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(sum / stream_channels_);
    }
    spx_uint32_t in_len = static_cast<spx_uint32_t>(frames);
    std::array<std::int16_t, kPiece> resampled{};
    spx_uint32_t out_len = kPiece;
    speex_resampler_process_int(resampler_, 0, mono_.data(), &in_len, resampled.data(), &out_len);
    for (spx_uint32_t i = 0; i < out_len; ++i)
      reference_[static_cast<std::size_t>(reference_end_++ % static_cast<long long>(kRing))] = resampled[i];
  }
}

std::int16_t CancellingMicrophone::referenceAt(long long position) const {
  // Silence before the clip, past what is decoded, and for what the ring has overwritten. With a
  // ring of 32000 and 40000 samples decoded, 8000 to 39999 can be read; 7999 shares its place with
  // 39999.
  if (clip_ == nullptr || position < 0 || position >= reference_end_ ||
      position < reference_end_ - static_cast<long long>(kRing))
    return 0;
  return reference_[static_cast<std::size_t>(position % static_cast<long long>(kRing))];
}

void CancellingMicrophone::cancelFrame() {
  speex_echo_cancellation(echo_, mic_frame_.data(), ref_frame_.data(), out_frame_.data());
  // What the filter took out is its estimate of the echo. What it leaves far below that is the
  // echo's own remainder, not a voice of the room: it is silenced.
  double echo = 0.0;
  double left = 0.0;
  for (int i = 0; i < kFrame; ++i) {
    const double o = out_frame_[static_cast<std::size_t>(i)];
    const double e = static_cast<double>(mic_frame_[static_cast<std::size_t>(i)]) - o;
    echo += e * e;
    left += o * o;
  }
  // With an echo energy of 1000, a remainder of 90 is silenced and one of 150 is kept. When both
  // are 0 nothing needs changing.
  if (left < echo * kResidualGate) out_frame_.fill(0);
  for (const std::int16_t s : out_frame_) {
    if (out_count_ == out_.size()) {  // nobody read for a second: the oldest goes
      out_head_ = (out_head_ + 1) % out_.size();
      --out_count_;
    }
    out_[(out_head_ + out_count_++) % out_.size()] = static_cast<float>(s) / 32768.0f;
  }
}

std::size_t CancellingMicrophone::read(float* out, std::size_t max) {
  if (state_ != engine::MicrophoneState::Listening) return 0;
  // Everything captured up to now, each sample beside what the game played as it was heard:
  // the last one captured goes with where the clip is now.
  std::size_t n = 0;
  while ((n = capture_->read(raw_.data(), raw_.size())) > 0) {
    // One more than the position, since it is a count of samples and the last captured one looks
    // up reference_now_ itself.
    decodeReferenceTo(reference_now_ + 1);
    for (std::size_t j = 0; j < n; ++j) {
      mic_frame_[static_cast<std::size_t>(frame_fill_)] = raw_[j];
      // With 160 samples read and the clip at 1000, the first goes with 841 and the last with
      // 1000.
      ref_frame_[static_cast<std::size_t>(frame_fill_)] =
          referenceAt(reference_now_ - static_cast<long long>(n - 1 - j));
      // A frame not yet full stays in the members, and the next call goes on filling it.
      if (++frame_fill_ == kFrame) {
        frame_fill_ = 0;
        cancelFrame();
      }
    }
    if (n < raw_.size()) break;
  }
  // What does not fit in `max` stays in the ring for the next call.
  const std::size_t count = std::min(max, out_count_);
  for (std::size_t i = 0; i < count; ++i) out[i] = out_[(out_head_ + i) % out_.size()];
  out_head_ = (out_head_ + count) % out_.size();
  out_count_ -= count;
  return count;
}

}  // namespace platform::capture
