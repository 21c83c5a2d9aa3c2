// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/capture/capture.h"

struct ALCdevice_struct;

namespace platform::glfw {

// The desktop's microphone through OpenAL Soft's capture (alcCaptureOpenDevice): the system's
// default input, mono 16-bit at the microphone's rate, a second of it buffered by the device.
class OpenAlCapture final : public capture::Capture {
 public:
  ~OpenAlCapture() override;
  bool open(std::string& why) override;
  void close() override;
  std::size_t read(std::int16_t* out, std::size_t max) override;

 private:
  ALCdevice_struct* device_ = nullptr;
};

}  // namespace platform::glfw
