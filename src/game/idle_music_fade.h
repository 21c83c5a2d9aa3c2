// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/handle.h"

// Rests the ears of whoever sits near a main screen nobody plays on: once `music` has played for
// `idle_seconds` without a touch (or a key), it fades out over `fade_seconds` and plays on unheard;
// the next touch brings it back at its own volume at once. Only the volume changes: when the music
// plays and stops stays with whoever plays it.
class IdleMusicFade : public engine::Component {
 public:
  engine::Handle<engine::AudioSource> music;
  float idle_seconds = 180.0f;
  float fade_seconds = 4.0f;

  bool faded() const { return fading_; }

 protected:
  void start() override;
  void frameTick() override;

 private:
  void restore();

  float volume_base = 1.0f;
  double last_touch_time = 0.0;
  bool fading_ = false;
};
