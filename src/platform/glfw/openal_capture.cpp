// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/glfw/openal_capture.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

namespace platform::glfw {

// Reads the default input without waiting: open starts capture, read takes only what the device
// already holds, and close stops it before closing it. A null device_ marks the closed state in
// all of them, so repeated calls do nothing and read gives 0.
OpenAlCapture::~OpenAlCapture() { close(); }

bool OpenAlCapture::open(std::string& why) {
  if (device_ != nullptr) return true;
  constexpr int kRate = engine::Microphone::kSampleRate;
  device_ = alcCaptureOpenDevice(nullptr, kRate, AL_FORMAT_MONO16, kRate);
  if (device_ == nullptr) {
    why = "no capture device could be opened";
    return false;
  }
  alcCaptureStart(device_);
  return true;
}

void OpenAlCapture::close() {
  if (device_ == nullptr) return;
  alcCaptureStop(device_);
  alcCaptureCloseDevice(device_);
  device_ = nullptr;
}

std::size_t OpenAlCapture::read(std::int16_t* out, std::size_t max) {
  if (device_ == nullptr) return 0;
  ALCint ready = 0;
  alcGetIntegerv(device_, ALC_CAPTURE_SAMPLES, 1, &ready);
  // A negative count is taken as none; with 300 samples ready and max 512, 300 are read.
  const std::size_t count = std::min(max, static_cast<std::size_t>(ready > 0 ? ready : 0));
  if (count > 0) alcCaptureSamples(device_, out, static_cast<ALCsizei>(count));
  return count;
}

}  // namespace platform::glfw
