// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/capture/capture.h"

namespace platform::capture {

// A WAV file played into the game as if a microphone heard it, on a clock the port gives (the
// game's own, so a test hears the same thing at the same song time on every run): sample n is
// heard at n / kSampleRate seconds of that clock. The file must be 16-bit PCM, mono, at
// kSampleRate; past its end the microphone hears silence.
class FileCapture : public Capture {
 public:
  FileCapture(std::string path, std::function<double()> clock);
  bool open(std::string& why) override;
  void close() override;
  std::size_t read(std::int16_t* out, std::size_t max) override;

  // Parses a WAV file's bytes into its samples; false with what is wrong in `why`.
  static bool parseWav(const std::string& bytes, std::vector<std::int16_t>& out, std::string& why);

 private:
  std::string path_;
  std::function<double()> clock_;
  std::vector<std::int16_t> samples_;
  long long next_ = 0;  // the next sample to hand over, by the clock's count
  bool open_ = false;
};

}  // namespace platform::capture
