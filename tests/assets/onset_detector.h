#pragma once

// Finds where sung names begin in a song. The songs keep their accompaniment below 1 kHz,
// so energy above 2 kHz is the voice alone: the detector high-passes the audio, measures
// its level in short frames and reports each rise above an onset level that follows a
// stretch of quiet. tools/voice.py places every name with the same filter and levels.

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace assets_test {

struct OnsetDetector {
  double highpass_hz = 2000.0;
  int hop = 110;          // samples between frames (5 ms at 22050 Hz)
  int window = 220;       // samples per frame
  double on_db = -56.0;   // a frame this loud counts as voice
  double off_db = -66.0;  // a frame this soft counts as quiet
  double quiet_seconds = 0.040;

  std::vector<double> onsets(const std::vector<float>& samples, int rate) const {
    std::vector<double> band(samples.begin(), samples.end());
    // Fourth-order Butterworth high-pass as two biquad sections.
    highpass(band, rate, 0.54119610);
    highpass(band, rate, 1.30656296);

    const int need = static_cast<int>(std::lround(quiet_seconds * rate / hop));
    std::vector<double> found;
    int quiet = 0;
    bool armed = true;
    for (std::size_t start = 0, frame = 0; start < band.size();
         start += static_cast<std::size_t>(hop), ++frame) {
      const std::size_t end = std::min(band.size(), start + static_cast<std::size_t>(window));
      double sum = 0.0;
      for (std::size_t i = start; i < end; ++i) sum += band[i] * band[i];
      const double level = 20.0 * std::log10(std::sqrt(sum / static_cast<double>(end - start)) + 1e-9);
      if (level >= on_db && armed) {
        found.push_back(static_cast<double>(frame) * hop / rate);
        armed = false;
      }
      quiet = level < off_db ? quiet + 1 : 0;
      if (quiet >= need) armed = true;
    }
    return found;
  }

 private:
  void highpass(std::vector<double>& x, int rate, double q) const {
    const double w0 = 2.0 * std::numbers::pi * highpass_hz / rate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double c = std::cos(w0);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = (1.0 + c) / 2.0 / a0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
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

}  // namespace assets_test
