// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/idle_music_fade.h"

#include <algorithm>

#include "engine/engine.h"

// Fades the music out after a stretch without input and restores it at the next one. start takes
// the source's volume as the base; each frameTick then either resets the clock or works out the
// volume afresh from the time passed, so no error builds up.
void IdleMusicFade::start() {
  if (engine::AudioSource* m = music.get()) volume_base = m->volume;
  last_touch_time = engine::Engine::current().time().time;
}

void IdleMusicFade::frameTick() {
  engine::AudioSource* m = music.get();
  if (m == nullptr) return;
  engine::Engine& e = engine::Engine::current();
  const double now = e.time().time;
  // The wait counts from a touch, and only while the music plays: a song in between starts it
  // afresh.
  if (e.input().touchedThisFrame() || !e.input().typedThisFrame().empty() || !m->isPlaying()) {
    last_touch_time = now;
    if (fading_) restore();
    return;
  }
  const double into_fade = now - last_touch_time - static_cast<double>(idle_seconds);
  if (into_fade < 0.0) return;
  fading_ = true;
  // With 180 idle and 4 fade seconds, 181 seconds after a touch leaves 0.75 of the base volume. A
  // fade of zero seconds silences at once instead of dividing by zero.
  const double left = fade_seconds > 0.0f ? 1.0 - into_fade / static_cast<double>(fade_seconds) : 0.0;
  m->setVolume(volume_base * static_cast<float>(std::clamp(left, 0.0, 1.0)));
}

void IdleMusicFade::restore() {
  fading_ = false;
  if (engine::AudioSource* m = music.get()) m->setVolume(volume_base);
}

#include "engine/registry.h"

REGISTER_COMPONENT(IdleMusicFade, engine::field("music", &IdleMusicFade::music),
                   engine::field("idle_seconds", &IdleMusicFade::idle_seconds),
                   engine::field("fade_seconds", &IdleMusicFade::fade_seconds));
