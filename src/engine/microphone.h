// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct AudioClip;

// Where a microphone stands: off until asked for; asking while the platform waits for the
// device or for a grown-up's answer to a permission prompt; listening; or not to be had
// (refused by the person or the system, or no device at all).
enum class MicrophoneState { Off, Asking, Listening, Refused, Missing };

// An optional input device, supplied by the platform as it supplies the sound output: the
// engine asks for it, a test feeds a file. What it captures is handed over a block at a time
// and kept nowhere: the caller analyses it in memory and drops it.
class Microphone {
 public:
  // Every microphone gives mono samples at this rate, whatever its device's own.
  static constexpr int kSampleRate = 16000;

  virtual ~Microphone() = default;
  // Asks for the device; the answer may come later (state() stays Asking until then).
  virtual void open() = 0;
  // Lets the device go at once; nothing captured is kept.
  virtual void close() = 0;
  virtual MicrophoneState state() const = 0;
  // Why it is Refused or Missing, in a few words for the log ("no capture device"); empty
  // otherwise.
  virtual std::string problem() const { return ""; }
  // Moves up to `max` samples captured since the last call into `out` and returns how many.
  // Samples older than about a second that nobody read are dropped.
  virtual std::size_t read(float* out, std::size_t max) = 0;
  // What the game plays now: the clip and how far into it (null when nothing plays). A
  // platform whose capture hears the game's own sound takes it out of what read() gives; one
  // whose system cancels the device's own output already (a browser) need not.
  virtual void playing(const AudioClip* /*clip*/, double /*clip_seconds*/) {}
};

}  // namespace engine
