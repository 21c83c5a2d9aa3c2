// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/microphone.h"

namespace platform::capture {

// A source of captured sound at engine::Microphone::kSampleRate, mono: a device or a file.
class Capture {
 public:
  virtual ~Capture() = default;
  // Starts capturing; false with the reason in `why` (no device, an unreadable file).
  virtual bool open(std::string& why) = 0;
  virtual void close() = 0;
  // Moves up to `max` samples captured since the last call into `out`.
  virtual std::size_t read(std::int16_t* out, std::size_t max) = 0;
};

}  // namespace platform::capture
