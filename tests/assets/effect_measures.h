// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measures of the effect sounds: what a player makes of a sound above a frequency (the sound
// raised to the device's rate the way a plain player does it, by linear interpolation as
// OpenAL Soft does by default, then the share of its energy above the frequency and the
// strongest tone there), the separate calls of a sound, and its pitch.

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace assets_test {

// x at `from` Hz raised or lowered to `to` Hz by linear interpolation between samples.
inline std::vector<double> linearResample(const std::vector<double>& x, int from, int to) {
  if (x.empty()) return {};
  const std::size_t n = static_cast<std::size_t>(static_cast<double>(x.size()) * to / from);
  std::vector<double> out(n);
  for (std::size_t j = 0; j < n; ++j) {
    const double at = static_cast<double>(j) * from / to;
    const std::size_t i = std::min(static_cast<std::size_t>(at), x.size() - 1);
    const double frac = at - static_cast<double>(i);
    const double next = i + 1 < x.size() ? x[i + 1] : x[i];
    out[j] = x[i] + frac * (next - x[i]);
  }
  return out;
}

// In-place radix-2 FFT; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t start = 0; start < n; start += len) {
      std::complex<double> w(1.0, 0.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[start + k], v = a[start + k + len / 2] * w;
        a[start + k] = u + v;
        a[start + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

struct HighBand {
  double share_db = -200.0;   // energy above the cut-off relative to all of it (above 20 Hz)
  double peak_dbfs = -200.0;  // the strongest spectral line above the cut-off in any frame
  double peak_hz = 0.0;
};

// Spectra of 4096-sample Hann frames every 1024 samples, scaled so that a full-scale sine
// reads 0 dBFS.
inline HighBand highBand(const std::vector<double>& x, int rate, double cut_hz) {
  const std::size_t n = 4096, hop = 1024;
  std::vector<double> window(n);
  double window_sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n);
    window_sum += window[i];
  }
  const double bin_hz = static_cast<double>(rate) / n;
  double all = 0.0, high = 0.0, peak = 0.0;
  HighBand out;
  std::vector<std::complex<double>> frame(n);
  for (std::size_t start = 0; start + n <= x.size(); start += hop) {
    for (std::size_t i = 0; i < n; ++i) frame[i] = x[start + i] * window[i];
    fft(frame);
    for (std::size_t k = 1; k < n / 2; ++k) {
      const double hz = static_cast<double>(k) * bin_hz;
      if (hz < 20.0) continue;
      const double amplitude = 2.0 * std::abs(frame[k]) / window_sum;
      all += amplitude * amplitude;
      if (hz <= cut_hz) continue;
      high += amplitude * amplitude;
      if (amplitude > peak) {
        peak = amplitude;
        out.peak_hz = hz;
      }
    }
  }
  out.share_db = 10.0 * std::log10(high / (all + 1e-30) + 1e-20);
  out.peak_dbfs = 20.0 * std::log10(peak + 1e-10);
  return out;
}

// The bursts of a sound (as 10 ms levels every 2.5 ms): a burst begins where the level comes
// within 20 dB of the loudest frame after it fell more than 35 dB below it.
inline int bursts(const std::vector<double>& level_db) {
  if (level_db.empty()) return 0;
  const double top = *std::max_element(level_db.begin(), level_db.end());
  int count = 0;
  bool quiet = true;
  for (double l : level_db) {
    if (quiet && l > top - 20.0) {
      ++count;
      quiet = false;
    } else if (l < top - 35.0) {
      quiet = true;
    }
  }
  return count;
}

// The median pitch in Hz of the voiced 40 ms frames (every 10 ms) of x, searched between
// lo_hz and hi_hz by autocorrelation; 0 when no frame is voiced.
inline double medianPitchHz(const std::vector<double>& x, int rate, double lo_hz, double hi_hz) {
  const std::size_t win = static_cast<std::size_t>(0.04 * rate), hop = static_cast<std::size_t>(0.01 * rate);
  const std::size_t lo = std::max<std::size_t>(2, static_cast<std::size_t>(rate / hi_hz)),
                    hi = static_cast<std::size_t>(rate / lo_hz) + 1;
  std::vector<double> found;
  for (std::size_t a = 0; a + win + hi + 1 < x.size(); a += hop) {
    double energy = 0.0;
    for (std::size_t i = 0; i < win; ++i) energy += x[a + i] * x[a + i];
    if (energy < 1e-9 * static_cast<double>(win)) continue;
    std::vector<double> ac(hi + 2, 0.0);
    for (std::size_t k = lo - 1; k <= hi + 1; ++k) {
      for (std::size_t i = 0; i < win; ++i) ac[k] += x[a + i] * x[a + i + k];
    }
    // The shortest lag whose peak comes near the highest one: a tone correlates almost as
    // well at twice its period, which is not its pitch.
    double highest = 0.0;
    for (std::size_t k = lo; k <= hi; ++k) {
      if (ac[k] > ac[k - 1] && ac[k] >= ac[k + 1]) highest = std::max(highest, ac[k]);
    }
    if (highest < 0.5 * energy) continue;  // noise or a change of note, not a held pitch
    std::size_t best = lo;
    while (!(ac[best] > ac[best - 1] && ac[best] >= ac[best + 1] && ac[best] >= 0.85 * highest)) ++best;
    const double y0 = ac[best - 1], y1 = ac[best], y2 = ac[best + 1], den = y0 - 2.0 * y1 + y2;
    const double shift = den != 0.0 ? 0.5 * (y0 - y2) / den : 0.0;
    found.push_back(rate / (static_cast<double>(best) + shift));
  }
  if (found.empty()) return 0.0;
  std::sort(found.begin(), found.end());
  return found[found.size() / 2];
}

}  // namespace assets_test
