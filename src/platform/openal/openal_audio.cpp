// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/log.h"
#include "platform/openal/quiet_backends.h"

namespace platform::openal {

using engine::log;

OpenAlAudio::OpenAlAudio() {
  quietSoundBackends();
  fading_.reserve(8);
}

OpenAlAudio::Opened OpenAlAudio::open() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr)
    return {nullptr, nullptr, "audio: no sound device could be opened; the game plays silently"};
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr) {
    alcCloseDevice(device);
    return {nullptr, nullptr, "audio: the sound device could not be set up; the game plays silently"};
  }
  return {device, context, nullptr};
}

void OpenAlAudio::adopt(const Opened& opened) {
  if (opened.failure != nullptr) {
    log(opened.failure);
    return;
  }
  auto* context = static_cast<ALCcontext*>(opened.context);
  if (alcMakeContextCurrent(context) == ALC_FALSE) {
    log("audio: the sound device could not be set up; the game plays silently");
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(opened.device));
    return;
  }
  device_ = opened.device;
  context_ = opened.context;
  samples_.resize(static_cast<std::size_t>(kBufferFrames) * 2);
}

void OpenAlAudio::beginOpening() {
#if defined(__EMSCRIPTEN__)
  openDevice();
#else
  tried_ = true;
  opening_ = std::async(std::launch::async, open);
#endif
}

void OpenAlAudio::finishOpening(bool wait) {
#if !defined(__EMSCRIPTEN__)
  if (!opening_.valid()) return;
  if (wait || opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) adopt(opening_.get());
#else
  (void)wait;
#endif
}

void OpenAlAudio::openDevice() {
  finishOpening(true);
  if (tried_) return;
  tried_ = true;
  adopt(open());
}

OpenAlAudio::~OpenAlAudio() {
  finishOpening(true);  // an opening still going on ends first
  if (context_ == nullptr) return;
  for (auto& [id, v] : voices_) release(v);
  voices_.clear();
  for (Fading& f : fading_) release(f.voice);
  fading_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

double OpenAlAudio::clock() const {
  const auto now = paused_ ? paused_at_ : std::chrono::steady_clock::now();
  return std::chrono::duration<double>(now - start_).count() - paused_seconds_;
}

bool OpenAlAudio::fill(Voice& v, unsigned buffer) {
  const int channels = v.stream->channels();
  int got = 0;
  while (got < kBufferFrames) {
    const int n =
        v.stream->read(samples_.data() + static_cast<std::ptrdiff_t>(got) * channels, kBufferFrames - got);
    if (n > 0) {
      got += n;
      continue;
    }
    // The end: a looping voice starts its clip over, the others have given everything.
    if (!v.loop) break;
    v.stream = engine::openSound(v.clip);
    if (!v.stream || v.stream->channels() != channels) break;
  }
  if (got < kBufferFrames) v.ended = true;
  if (got == 0) return false;
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples_.data(),
               static_cast<ALsizei>(static_cast<std::size_t>(got) * static_cast<std::size_t>(channels) *
                                    sizeof(std::int16_t)),
               v.stream ? v.stream->sampleRate() : v.clip.sample_rate);
  ALuint b = buffer;
  alSourceQueueBuffers(v.source, 1, &b);
  v.frames_queued += got;
  return true;
}

bool OpenAlAudio::feed(Voice& v) {
  ALint processed = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint b = 0;
    alSourceUnqueueBuffers(v.source, 1, &b);
    if (!v.ended && v.stream) fill(v, b);
  }
  // The queue grows to its full length a buffer a frame.
  if (!v.ended && v.stream && v.buffers_used < kBuffers &&
      fill(v, v.buffers[static_cast<std::size_t>(v.buffers_used)])) {
    ++v.buffers_used;
  }
  ALint queued = 0;
  ALint state = 0;
  alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (queued == 0) return false;  // played to the end
  if (state != AL_PLAYING && state != AL_PAUSED) {
    // The queue ran dry (frames came too far apart) while there is more to play: play on from
    // where the clock says the clip is, so what is heard stays with the letters timed by it.
    if (!v.ended && v.stream) {
      const double should = (clock() - v.started_at) * v.stream->sampleRate();
      std::int64_t behind = static_cast<std::int64_t>(should) - v.frames_queued;
      while (behind > 0 && !v.ended) {
        const int n = v.stream->read(samples_.data(),
                                     static_cast<int>(behind < kBufferFrames ? behind : kBufferFrames));
        if (n <= 0) break;
        behind -= n;
        v.frames_queued += n;
      }
    }
    alSourcePlay(v.source);
  }
  return true;
}

int OpenAlAudio::play(const engine::AudioClip& clip, bool loop, float volume) {
  const int id = next_voice_++;
  openDevice();
  if (context_ == nullptr) return id;
  std::unique_ptr<engine::SoundStream> stream = engine::openSound(clip);
  if (!stream || (stream->channels() != 1 && stream->channels() != 2)) return id;
  Voice& v = voices_[id];
  v.stream = std::move(stream);
  v.clip = clip;
  v.loop = loop;
  alGenSources(1, &v.source);
  alGenBuffers(kBuffers, v.buffers.data());
  alSourcef(v.source, AL_GAIN, volume);
  while (v.buffers_used < kFirstBuffers && fill(v, v.buffers[static_cast<std::size_t>(v.buffers_used)])) {
    ++v.buffers_used;
  }
  v.started_at = clock();
  alSourcePlay(v.source);
  return id;
}

void OpenAlAudio::release(Voice& v) {
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);  // unqueues everything
  alDeleteSources(1, &v.source);
  alDeleteBuffers(kBuffers, v.buffers.data());
  v.stream.reset();
}

void OpenAlAudio::stop(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Cut at once only where nothing is heard (paused, or no device); otherwise the voice fades
  // out over a few frames, its id already gone.
  if (context_ == nullptr || paused_) {
    release(it->second);
  } else {
    ALfloat gain = 0.0f;
    alGetSourcef(it->second.source, AL_GAIN, &gain);
    fading_.push_back({std::move(it->second), gain, clock()});
  }
  voices_.erase(it);
}

void OpenAlAudio::fadeOut() {
  const double now = clock();
  std::erase_if(fading_, [&](Fading& f) {
    const double t = (now - f.since) / kStopFadeSeconds;
    if (t < 1.0) {
      alSourcef(f.voice.source, AL_GAIN, static_cast<ALfloat>(f.gain * (1.0 - t)));
      return false;
    }
    // The device mixes ahead of what is heard and takes a new gain only at its next piece: the
    // voice plays on at no gain until the device has mixed a stretch of that silence (or its
    // queue ends), so the stop cuts nothing. A device that stalls is not waited on for long.
    ALint state = 0;
    ALint offset = 0;
    alGetSourcei(f.voice.source, AL_SOURCE_STATE, &state);
    alGetSourcei(f.voice.source, AL_SAMPLE_OFFSET, &offset);
    if (f.silent_from < 0) {
      alSourcef(f.voice.source, AL_GAIN, 0.0f);
      f.silent_from = offset;
      return false;
    }
    if (state == AL_PLAYING && offset - f.silent_from < kSilentSamplesBeforeStop && t < 10.0) return false;
    release(f.voice);
    return true;
  });
}

void OpenAlAudio::setVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) alSourcef(it->second.source, AL_GAIN, volume);
}

void OpenAlAudio::update() {
  // Opening the device can take a tenth of a second (a browser's audio context), so it waits a
  // quarter of a second after the first frame, for the first scene's pictures to come up (on
  // the desktop it then opens in the background); playing a sound before then opens it at once.
  if (!tried_ && ++updates_ >= kUpdatesBeforeOpening) beginOpening();
  finishOpening(false);
  if (context_ == nullptr) return;
  fadeOut();
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (feed(it->second)) {
      ++it;
    } else {
      release(it->second);
      it = voices_.erase(it);
    }
  }
}

void OpenAlAudio::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  const auto now = std::chrono::steady_clock::now();
  if (paused) {
    paused_at_ = now;
  } else {
    paused_seconds_ += std::chrono::duration<double>(now - paused_at_).count();
  }
  if (context_ == nullptr) return;
  if (paused) {
    for (Fading& f : fading_) release(f.voice);
    fading_.clear();
  }
  for (auto& [id, v] : voices_) {
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // Only the voices this pause stopped play on; finished ones stay finished.
    if (paused && state == AL_PLAYING) {
      alSourcePause(v.source);
    } else if (!paused && state == AL_PAUSED) {
      alSourcePlay(v.source);
    }
  }
}

}  // namespace platform::openal
