// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/component.h"
#include "engine/resources.h"

namespace engine {

// Plays one clip at a time. The playback time comes from the sound device's clock; a
// non-looping source stops by itself when its clip runs out.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1.0f;
  bool play_on_awake = false;

  // From the start; a clip still on its way (late) starts once it is here, so a sound asked
  // for is heard late rather than never.
  void play();
  void stop();
  bool isPlaying() const;
  // Seconds into the clip (wrapping when looping); 0 when stopped.
  float time() const;
  void setVolume(float v);

 protected:
  void awake() override;
  void frameTick() override;
  void onDestroy() override;

 private:
  void stopVoice();

  void startVoice();

  bool playing_ = false;
  bool waiting_ = false;  // asked to play a late clip
  double started_at_ = 0.0;
  int voice_ = 0;
};

}  // namespace engine
