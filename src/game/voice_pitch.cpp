// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/voice_pitch.h"

#include <cmath>

VoicePitch::Frame VoicePitch::analyse(const float* samples) {
  Frame out;
  double energy = 0.0;
  for (std::size_t j = 0; j < kWindow; ++j) energy += static_cast<double>(samples[j]) * samples[j];
  const double rms = std::sqrt(energy / static_cast<double>(kWindow));
  out.level_db = rms > 1e-6 ? static_cast<float>(20.0 * std::log10(rms)) : -120.0f;

  // The difference function over the first half, then its cumulative mean normalised form.
  diff_[0] = 1.0f;
  float running = 0.0f;
  for (std::size_t tau = 1; tau < kHalf; ++tau) {
    float d = 0.0f;
    for (std::size_t j = 0; j < kHalf; ++j) {
      const float delta = samples[j] - samples[j + tau];
      d += delta * delta;
    }
    running += d;
    diff_[tau] = running > 0.0f ? d * static_cast<float>(tau) / running : 1.0f;
  }
  // The first dip below the tolerance, followed to its bottom; else the lowest point.
  std::size_t period = 0;
  std::size_t lowest = 1;
  for (std::size_t tau = 2; tau < kHalf; ++tau) {
    if (diff_[tau] < diff_[lowest]) lowest = tau;
    if (diff_[tau] < kTolerance) {
      while (tau + 1 < kHalf && diff_[tau + 1] < diff_[tau]) ++tau;
      period = tau;
      break;
    }
  }
  if (period == 0) {
    out.clarity = 1.0f - diff_[lowest];
    return out;
  }
  // A parabola through the dip and its neighbours places the period between samples.
  float exact = static_cast<float>(period);
  if (period + 1 < kHalf) {
    const float a = diff_[period - 1];
    const float b = diff_[period];
    const float c = diff_[period + 1];
    const float curve = a - 2.0f * b + c;
    if (curve > 0.0f) exact += 0.5f * (a - c) / curve;
  }
  out.hz = static_cast<float>(kSampleRate) / exact;
  out.clarity = 1.0f - diff_[period];
  return out;
}

float semitonesFromA4(float hz) { return 12.0f * std::log2(hz / 440.0f); }

float octaveDistance(float hz, int midi_key) {
  const float off = semitonesFromA4(hz) + 69.0f - static_cast<float>(midi_key);
  const float folded = off - 12.0f * std::round(off / 12.0f);
  return std::fabs(folded);
}
