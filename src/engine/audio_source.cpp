// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio_source.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace engine {
namespace {
// Plays a clip through the audio output and works out position and end from the output's clock
// minus the start time, not from the voice. play() starts a voice, or waits while the clip is
// late; frameTick() later starts the waiting clip or ends one that has run out. Play, stop and end
// are told to the engine's observer, if there is one.
void report(const AudioSource& source, const AudioClip* clip, const char* action) {
  if (!Engine::exists()) return;
  if (EngineObserver* o = Engine::current().observer()) o->audioEvent(source.object(), clip, action);
}
}  // namespace

void AudioSource::awake() {
  if (play_on_awake && clip) play();
}

void AudioSource::play() {
  // Playing again restarts the clip: the old voice goes first, and no "stop" is reported for it.
  stopVoice();
  playing_ = true;
  waiting_ = clip && clip->late;
  if (!waiting_) startVoice();
}

void AudioSource::startVoice() {
  AudioOutput& out = Engine::current().audio();
  waiting_ = false;
  // With voice 0 the source still counts as playing, so a non-looping clip runs out by the clock
  // and reports "end".
  voice_ = clip && clip->encoded ? out.play(*clip, loop, volume) : 0;  // (a late clip that failed: nothing)
  // Measured from when the device took the clip (decoding it may take a moment).
  started_at_ = out.clock();
  report(*this, clip.get(), "play");
}

void AudioSource::stop() {
  // Read before stopVoice() clears it, so stopping an idle source reports nothing.
  const bool was = playing_;
  stopVoice();
  if (was) report(*this, clip.get(), "stop");
}

void AudioSource::stopVoice() {
  if (voice_ != 0) Engine::current().audio().stop(voice_);
  voice_ = 0;
  playing_ = false;
  waiting_ = false;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop || waiting_) return true;
  return Engine::current().audio().clock() - started_at_ < clip->length_seconds;
}

float AudioSource::time() const {
  if (!playing_ || !clip || waiting_) return 0.0f;
  double t = Engine::current().audio().clock() - started_at_;
  // Ten seconds after its start, a looping clip of 4 seconds is at 2.
  if (loop && clip->length_seconds > 0.0) t = std::fmod(t, clip->length_seconds);
  return static_cast<float>(t < clip->length_seconds ? t : clip->length_seconds);
}

void AudioSource::setVolume(float v) {
  volume = v;
  if (voice_ != 0) Engine::current().audio().setVolume(voice_, v);
}

void AudioSource::frameTick() {
  if (waiting_) {
    if (!clip->late) startVoice();
    return;
  }
  if (playing_ && !isPlaying()) {
    stopVoice();
    report(*this, clip.get(), "end");
  }
}

void AudioSource::onDestroy() { stopVoice(); }

}  // namespace engine

REGISTER_COMPONENT(engine::AudioSource, engine::field("clip", &engine::AudioSource::clip),
                   engine::field("loop", &engine::AudioSource::loop),
                   engine::field("volume", &engine::AudioSource::volume),
                   engine::field("play_on_awake", &engine::AudioSource::play_on_awake),
                   engine::command("play", &engine::AudioSource::play),
                   engine::command("stop", &engine::AudioSource::stop));
