#include "platform/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <vector>

#include "engine/log.h"

namespace platform::openal {

using engine::log;

OpenAlAudio::OpenAlAudio() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) {
    log("audio: no sound device could be opened; the game plays silently");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    log("audio: the sound device could not be set up; the game plays silently");
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    return;
  }
  device_ = device;
  context_ = context;
}

OpenAlAudio::~OpenAlAudio() {
  if (context_ == nullptr) return;
  for (auto& [voice, source] : sources_) {
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (auto& [file, buf] : buffers_) alDeleteBuffers(1, &buf);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

double OpenAlAudio::clock() const {
  const auto now = paused_ ? paused_at_ : std::chrono::steady_clock::now();
  return std::chrono::duration<double>(now - start_).count() - paused_seconds_;
}

unsigned OpenAlAudio::buffer(const engine::AudioClip& clip) {
  auto it = buffers_.find(clip.path);
  if (it != buffers_.end()) return it->second;
  unsigned buf = 0;
  std::unique_ptr<engine::SoundStream> stream = engine::openSound(clip);
  if (stream && (stream->channels() == 1 || stream->channels() == 2)) {
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> piece(4096 * static_cast<std::size_t>(stream->channels()));
    for (int n = 0; (n = stream->read(piece.data(), 4096)) > 0;) {
      samples.insert(samples.end(), piece.begin(), piece.begin() + n * stream->channels());
    }
    if (!samples.empty()) {
      alGenBuffers(1, &buf);
      alBufferData(buf, stream->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                   static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), stream->sampleRate());
    }
  }
  buffers_[clip.path] = buf;
  return buf;
}

int OpenAlAudio::play(const engine::AudioClip& clip, bool loop, float volume) {
  const int voice = next_voice_++;
  if (context_ == nullptr) return voice;
  const unsigned buf = buffer(clip);
  if (buf == 0) return voice;
  // Sources that have finished are given back before a new one is made.
  for (auto it = sources_.begin(); it != sources_.end();) {
    ALint state = 0;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
      alDeleteSources(1, &it->second);
      it = sources_.erase(it);
    } else {
      ++it;
    }
  }
  ALuint source = 0;
  alGenSources(1, &source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buf));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_GAIN, volume);
  alSourcePlay(source);
  sources_[voice] = source;
  return voice;
}

void OpenAlAudio::stop(int voice) {
  auto it = sources_.find(voice);
  if (it == sources_.end()) return;
  alSourceStop(it->second);
  alDeleteSources(1, &it->second);
  sources_.erase(it);
}

void OpenAlAudio::setVolume(int voice, float volume) {
  auto it = sources_.find(voice);
  if (it != sources_.end()) alSourcef(it->second, AL_GAIN, volume);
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
  for (auto& [voice, source] : sources_) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Only the voices this pause stopped play on; finished ones stay finished.
    if (paused && state == AL_PLAYING) {
      alSourcePause(source);
    } else if (!paused && state == AL_PAUSED) {
      alSourcePlay(source);
    }
  }
}

}  // namespace platform::openal
