// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

// The pitch of a voice, a short window at a time: the YIN method (de Cheveigné and Kawahara,
// 2002), as aubio's "yin" computes it, so the browser build, which cannot link aubio, hears
// what the desktop would. Works on mono samples at the microphone's rate; allocates nothing.
class VoicePitch {
 public:
  static constexpr int kSampleRate = 16000;
  // A window of 32 ms: two periods of the lowest voice the game listens for.
  static constexpr std::size_t kWindow = 512;
  static constexpr std::size_t kHalf = kWindow / 2;
  // aubio's default tolerance for YIN: a dip of the normalised difference below it is a period.
  static constexpr float kTolerance = 0.15f;

  struct Frame {
    float hz = 0.0f;           // 0 when no period was found
    float clarity = 0.0f;      // 1 − the normalised difference at the period: near 1 for a clear voice
    float level_db = -120.0f;  // the window's RMS level in dB below full scale (1.0)
  };

  // Analyses the `kWindow` samples at `samples`.
  Frame analyse(const float* samples);

 private:
  std::array<float, kHalf> diff_{};
};

// Semitones from A4 (440 Hz); MIDI keys are 69 + this.
float semitonesFromA4(float hz);
// How far a pitch lies from a note in any octave, in semitones (0 to 6).
float octaveDistance(float hz, int midi_key);
