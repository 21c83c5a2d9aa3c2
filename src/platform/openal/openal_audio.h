// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio_output.h"

namespace platform::openal {

// Sound through OpenAL Soft (emscripten's OpenAL in the browser). The device opens after the
// first frame (or at the first sound, if that comes sooner), so the window shows without
// waiting for it; on the desktop it opens on a thread of its own, so no frame waits for it.
// Clips are streamed: each voice
// decodes its clip a piece at a time into a few queued buffers, and update() refills the ones
// played, so starting a song costs a fraction of a second of decoding and nothing decoded stays
// once the voice ends. Without a sound device (or when it fails to open) the game runs on
// silently: the clock still advances and sources still end on time.
class OpenAlAudio : public engine::AudioOutput {
 public:
  OpenAlAudio();
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  bool hasDevice() const { return context_ != nullptr; }
  // Opens the sound device now, once (a later call does nothing), or waits for the opening
  // begun in the background.
  void openDevice();
  double clock() const override;
  int play(const engine::AudioClip& clip, bool loop, float volume) override;
  void stop(int voice) override;
  void setVolume(int voice, float volume) override;
  void update() override;
  // Voices playing or still queued (each holds a decoder and buffers).
  int activeVoices() const { return static_cast<int>(voices_.size()); }

  void setPaused(bool paused) override;

  // Frames per queued buffer and buffers per voice: about a second queued at 44.1 kHz. A voice
  // starts with kFirstBuffers (a sixth of a second decoded in the frame that starts it; the
  // queue grows a buffer a frame from there).
  static constexpr int kBufferFrames = 8192;
  static constexpr int kBuffers = 6;
  static constexpr int kFirstBuffers = 1;
  // Updates (frames) before the device opens by itself.
  static constexpr int kUpdatesBeforeOpening = 15;
  // A stopped voice fades out over this long instead of being cut, which clicks.
  static constexpr double kStopFadeSeconds = 0.05;
  // Samples the device mixes at no gain before the voice stops: more than two of its pieces, so
  // the silence has been mixed whatever the device's timing.
  static constexpr int kSilentSamplesBeforeStop = 2048;

 private:
  struct Voice {
    unsigned source = 0;
    std::array<unsigned, kBuffers> buffers{};
    std::unique_ptr<engine::SoundStream> stream;
    engine::AudioClip clip;  // a copy (it shares the encoded bytes), to start over when looping
    bool loop = false;
    bool ended = false;    // the stream has given its last sample
    int buffers_used = 0;  // queued at least once; the rest join one a frame
    double started_at = 0.0;
    std::int64_t frames_queued = 0;  // since the start, over every loop
  };
  // Decodes the next piece into `buffer` and queues it; false when there is nothing left.
  bool fill(Voice& v, unsigned buffer);
  // Keeps a voice fed; false when it has finished and can go.
  bool feed(Voice& v);
  void release(Voice& v);

  // What opening the device came to; `failure` says why there is none.
  struct Opened {
    void* device = nullptr;
    void* context = nullptr;
    const char* failure = nullptr;
  };
  // Opens the device and makes its context (on any thread).
  static Opened open();
  // Takes the opened device into use, on the game's thread.
  void adopt(const Opened& opened);
  // Starts opening the device: on the desktop in the background, in the browser now.
  void beginOpening();
  // Takes a background opening into use once it is done, or (`wait`) when it is.
  void finishOpening(bool wait);
#if !defined(__EMSCRIPTEN__)
  std::future<Opened> opening_;  // the opening going on in the background
#endif
  void* device_ = nullptr;
  void* context_ = nullptr;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::map<int, Voice> voices_;
  // Stopped voices on their way out: each fades from `gain` to nothing from `since`.
  struct Fading {
    Voice voice;
    float gain = 1.0f;
    double since = 0.0;
    int silent_from = -1;  // the source's sample offset when its gain reached 0
  };
  std::vector<Fading> fading_;
  // Lowers the fading voices' gain by the clock, and lets go of those that are silent.
  void fadeOut();
  std::vector<std::int16_t> samples_;
  int next_voice_ = 1;
  // Time spent paused, which the clock leaves out, and when the current pause began.
  double paused_seconds_ = 0.0;
  bool paused_ = false;
  std::chrono::steady_clock::time_point paused_at_;
  bool tried_ = false;  // the device has been opened, or opening it has failed
  int updates_ = 0;
};

}  // namespace platform::openal
