// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/resources.h"

namespace engine {

// The sound device as the engine sees it. Its clock is the playback clock that sources measure
// their time against; without a device it still advances with the engine's time.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual double clock() const = 0;
  // Starts a clip; returns a voice id (0 when nothing could be played).
  virtual int play(const AudioClip& clip, bool loop, float volume) = 0;
  virtual void stop(int voice) = 0;
  virtual void setVolume(int voice, float volume) = 0;
  // Called once a frame: an output that streams decodes the next pieces of what plays here.
  virtual void update() {}
  // Pauses every voice and the clock (true), or resumes them where they were (false).
  virtual void setPaused(bool /*paused*/) {}
};

}  // namespace engine
