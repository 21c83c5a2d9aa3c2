// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measures of the decoded sounds, the same as tools/measure.py and tools/master.py make them:
// Vorbis decoding, loudness (BS.1770 integrated, K-weighted, gated), true peak (4x
// oversampled), the sung starts of a lead voice, how well a mix carries that voice at a place,
// and the pitch of a held note.

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace assets_test {

struct Decoded {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // interleaved
  std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0.0; }
  std::vector<double> mono() const {
    std::vector<double> out(frames());
    for (std::size_t i = 0; i < out.size(); ++i) {
      double sum = 0.0;
      for (int c = 0; c < channels; ++c)
        sum += samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      out[i] = sum / channels;
    }
    return out;
  }
};

inline Decoded decode(const std::string& path) {
  Decoded out;
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return out;
  const vorbis_info* info = ov_info(&file, -1);
  out.channels = info->channels;
  out.rate = static_cast<int>(info->rate);
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    const long n = ov_read_float(&file, &pcm, 4096, &section);
    if (n <= 0) break;
    for (long i = 0; i < n; ++i) {
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
    }
  }
  ov_clear(&file);
  return out;
}

struct Biquad {
  double b0, b1, b2, a1, a2;
  void run(std::vector<double>& x) const {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
      const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
};

inline Biquad highpass(double hz, int rate, double q = std::numbers::sqrt2 / 2) {
  const double w0 = 2.0 * std::numbers::pi * hz / rate, alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0);
  const double a0 = 1.0 + alpha;
  return {(1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

// BS.1770-4 integrated loudness in LUFS; a sound shorter than a 400 ms block is one block.
inline double loudness(const Decoded& d) {
  const double k = std::tan(std::numbers::pi * 1681.974450955533 / d.rate);
  const double q = 0.7071752369554196, vh = std::pow(10.0, 3.999843853973347 / 20.0),
               vb = std::pow(vh, 0.4996667741545416);
  const double s0 = 1.0 + k / q + k * k;
  const Biquad shelf{(vh + vb * k / q + k * k) / s0, 2.0 * (k * k - vh) / s0, (vh - vb * k / q + k * k) / s0,
                     2.0 * (k * k - 1.0) / s0, (1.0 - k / q + k * k) / s0};
  const double kh = std::tan(std::numbers::pi * 38.13547087602444 / d.rate), qh = 0.5003270373238773;
  const double h0 = 1.0 + kh / qh + kh * kh;
  const Biquad high{1.0, -2.0, 1.0, 2.0 * (kh * kh - 1.0) / h0, (1.0 - kh / qh + kh * kh) / h0};
  std::vector<double> power(d.frames(), 0.0);
  for (int c = 0; c < d.channels; ++c) {
    std::vector<double> x(d.frames());
    for (std::size_t i = 0; i < x.size(); ++i)
      x[i] = d.samples[i * static_cast<std::size_t>(d.channels) + static_cast<std::size_t>(c)];
    shelf.run(x);
    high.run(x);
    for (std::size_t i = 0; i < x.size(); ++i) power[i] += x[i] * x[i];
  }
  const std::size_t block = static_cast<std::size_t>(0.4 * d.rate),
                    hop = static_cast<std::size_t>(0.1 * d.rate);
  std::vector<double> z;
  if (power.size() < block) {
    double sum = 0.0;
    for (double p : power) sum += p;
    z.push_back(sum / static_cast<double>(std::max<std::size_t>(1, power.size())));
  } else {
    std::vector<double> cum(power.size() + 1, 0.0);
    for (std::size_t i = 0; i < power.size(); ++i) cum[i + 1] = cum[i] + power[i];
    for (std::size_t s = 0; s + block <= power.size(); s += hop)
      z.push_back((cum[s + block] - cum[s]) / static_cast<double>(block));
  }
  const auto lufs = [](double p) { return -0.691 + 10.0 * std::log10(p + 1e-20); };
  const auto gated_mean = [&](double gate) {
    double sum = 0.0;
    int n = 0;
    for (double p : z) {
      if (lufs(p) > gate) {
        sum += p;
        ++n;
      }
    }
    return n ? sum / n : 0.0;
  };
  const double absolute = gated_mean(-70.0);
  if (absolute <= 0.0) return -70.0;
  return lufs(gated_mean(lufs(absolute) - 10.0));
}

// True peak in dBTP: the sample peak, and between loud samples the signal rebuilt four times
// finer by windowed-sinc interpolation.
inline double truePeakDb(const Decoded& d) {
  float sample_peak = 0.0f;
  for (float v : d.samples) sample_peak = std::max(sample_peak, std::abs(v));
  double peak = sample_peak;
  const int taps = 16;
  const std::size_t frames = d.frames(), ch = static_cast<std::size_t>(d.channels);
  for (std::size_t c = 0; c < ch; ++c) {
    for (std::size_t i = static_cast<std::size_t>(taps); i + static_cast<std::size_t>(taps) < frames; ++i) {
      if (std::abs(d.samples[i * ch + c]) < 0.5f * sample_peak) continue;
      for (int phase = 1; phase < 4; ++phase) {
        const double frac = phase / 4.0;
        double sum = 0.0;
        for (int k = -taps + 1; k <= taps; ++k) {
          const double x = k - frac;
          const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
          const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / taps);
          sum +=
              d.samples[(i + static_cast<std::size_t>(k + taps) - static_cast<std::size_t>(taps)) * ch + c] *
              sinc * window;
        }
        peak = std::max(peak, std::abs(sum));
      }
    }
  }
  return 20.0 * std::log10(peak + 1e-12);
}

// The mono sum of a mix at a quarter of its rate (44.1 kHz -> 11025 Hz), low-passed first.
inline std::vector<double> quarterRate(const std::vector<double>& x) {
  const int half = 48;
  std::vector<double> h(2 * half + 1);
  double sum = 0.0;
  for (int k = -half; k <= half; ++k) {
    const double fc = 0.9 / 8.0;  // cut-off as a fraction of the input rate
    const double sinc = k == 0 ? 2 * fc : std::sin(2 * std::numbers::pi * fc * k) / (std::numbers::pi * k);
    h[static_cast<std::size_t>(k + half)] = sinc * (0.54 + 0.46 * std::cos(std::numbers::pi * k / half));
    sum += h[static_cast<std::size_t>(k + half)];
  }
  std::vector<double> out(x.size() / 4);
  for (std::size_t j = 0; j < out.size(); ++j) {
    double acc = 0.0;
    const long centre = static_cast<long>(4 * j);
    for (int k = -half; k <= half; ++k) {
      const long i = centre + k;
      if (i >= 0 && i < static_cast<long>(x.size()))
        acc += x[static_cast<std::size_t>(i)] * h[static_cast<std::size_t>(k + half)];
    }
    out[j] = acc / sum;
  }
  return out;
}

// Level in dB per 2.5 ms of 10 ms frames.
inline std::vector<double> levels(const std::vector<double>& x, int rate) {
  const std::size_t hop = static_cast<std::size_t>(std::lround(0.0025 * rate)),
                    win = static_cast<std::size_t>(std::lround(0.010 * rate));
  std::vector<double> cum(x.size() + 1, 0.0);
  for (std::size_t i = 0; i < x.size(); ++i) cum[i + 1] = cum[i] + x[i] * x[i];
  std::vector<double> out;
  for (std::size_t s = 0; s + win < x.size(); s += hop)
    out.push_back(10.0 * std::log10((cum[s + win] - cum[s]) / static_cast<double>(win) + 1e-12));
  return out;
}

// Sung starts in a lead voice alone: a rise of 15 dB within 40 ms to within 35 dB of the
// voice's peak; the start is where the rise comes within 20 dB of the loudest frame of the
// next 150 ms.
inline std::vector<double> voiceOnsets(const std::vector<double>& x, int rate) {
  const std::vector<double> lv = levels(x, rate);
  if (lv.empty()) return {};
  const double step = static_cast<double>(std::lround(0.0025 * rate)) / rate;
  const std::size_t back = static_cast<std::size_t>(std::lround(0.040 / step));
  const std::size_t ahead = static_cast<std::size_t>(std::lround(0.15 / step));
  const double top = *std::max_element(lv.begin(), lv.end());
  std::vector<double> found;
  std::size_t i = back;
  while (i < lv.size()) {
    const auto lo = lv.begin() + static_cast<long>(i - back), hi = lv.begin() + static_cast<long>(i);
    const auto quietest = std::min_element(lo, hi);
    const double floor = *quietest;
    if (lv[i] - floor >= 15.0 && lv[i] >= top - 35.0) {
      const double here = *std::max_element(lv.begin() + static_cast<long>(i),
                                            lv.begin() + static_cast<long>(std::min(lv.size(), i + ahead)));
      std::size_t j = static_cast<std::size_t>(quietest - lv.begin());
      while (lv[j] < std::max(floor + 6.0, here - 20.0)) ++j;
      found.push_back(static_cast<double>(j) * step);
      i += static_cast<std::size_t>(std::lround(0.1 / step));
    } else {
      ++i;
    }
  }
  return found;
}

// How well the mix carries the voice at `at`: {near, far}, the best normalised correlation of
// the voice from 30 ms before to 120 ms after `at` with the mix (both high-passed at 300 Hz)
// within 5 ms of no lag, and at the lags beyond that up to 80 ms (every second sample).
struct Match {
  double near = 0.0, far = 1.0;
};

inline Match match(const std::vector<double>& voice, const std::vector<double>& mix, int rate, double at) {
  const long a = std::lround((at - 0.03) * rate), n = std::lround(0.15 * rate);
  const long slack = std::lround(0.005 * rate), reach = std::lround(0.08 * rate);
  if (a - reach < 0 || a + n + reach > static_cast<long>(std::min(voice.size(), mix.size()))) return {};
  double vv = 0.0;
  for (long i = 0; i < n; ++i)
    vv += voice[static_cast<std::size_t>(a + i)] * voice[static_cast<std::size_t>(a + i)];
  Match out{0.0, 0.0};
  for (long lag = -reach; lag <= reach; ++lag) {
    const bool near = std::abs(lag) <= slack;
    if (!near && lag % 2 != 0) continue;
    double vm = 0.0, mm = 0.0;
    const double* v = voice.data() + a;
    const double* m = mix.data() + a + lag;
    for (long i = 0; i < n; ++i) {
      vm += v[i] * m[i];
      mm += m[i] * m[i];
    }
    const double r = vm / std::sqrt(vv * mm + 1e-20);
    double& best = near ? out.near : out.far;
    best = std::max(best, r);
  }
  return out;
}

// Median deviation in cents of a voice from `hz` between start and end (voiced frames only,
// so a frame where a vowel glides into an r counts no more than any other); NaN when no
// frame there is voiced.
inline double pitchCents(const std::vector<double>& x, int rate, double start, double end, double hz) {
  const std::size_t win = static_cast<std::size_t>(0.04 * rate), hop = static_cast<std::size_t>(0.01 * rate);
  const double period = rate / hz;
  const std::size_t lo =
                        std::max<std::size_t>(2, static_cast<std::size_t>(period * std::pow(2.0, -3.0 / 12))),
                    hi = static_cast<std::size_t>(period * std::pow(2.0, 3.0 / 12)) + 2;
  std::vector<double> devs;
  for (double t = start; t + 0.04 <= end; t += static_cast<double>(hop) / rate) {
    const std::size_t a = static_cast<std::size_t>(t * rate);
    if (a + win + hi > x.size()) break;
    double mean = 0.0;
    for (std::size_t i = 0; i < win + hi; ++i) mean += x[a + i];
    mean /= static_cast<double>(win + hi);
    std::vector<double> ac(hi - lo + 1);
    double energy = 0.0;
    for (std::size_t i = 0; i < win; ++i) energy += (x[a + i] - mean) * (x[a + i] - mean);
    for (std::size_t k = lo; k <= hi; ++k) {
      double s = 0.0;
      for (std::size_t i = 0; i < win; ++i) s += (x[a + i] - mean) * (x[a + i + k] - mean);
      ac[k - lo] = s;
    }
    const std::size_t k = static_cast<std::size_t>(std::max_element(ac.begin(), ac.end()) - ac.begin());
    if (ac[k] < 0.5 * energy) continue;  // a consonant, not a held vowel
    double shift = 0.0;
    if (k > 0 && k + 1 < ac.size()) {
      const double y0 = ac[k - 1], y1 = ac[k], y2 = ac[k + 1], den = y0 - 2 * y1 + y2;
      if (den != 0.0) shift = 0.5 * (y0 - y2) / den;
    }
    devs.push_back(1200.0 * std::log2(period / (static_cast<double>(lo + k) + shift)));
  }
  if (devs.empty()) return std::nan("");
  std::sort(devs.begin(), devs.end());
  const std::size_t mid = devs.size() / 2;
  return devs.size() % 2 ? devs[mid] : 0.5 * (devs[mid - 1] + devs[mid]);
}

}  // namespace assets_test
