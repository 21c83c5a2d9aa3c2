// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/microphone.h"

namespace platform::web {

// The page's microphone (microphone.js): the browser asks the person for it the first time,
// and cancels the page's own sound from what it hears (getUserMedia's echo cancellation), so
// what the game plays needs no reference here.
class WebMicrophone : public engine::Microphone {
 public:
  void open() override;
  void close() override;
  engine::MicrophoneState state() const override;
  std::string problem() const override;
  std::size_t read(float* out, std::size_t max) override;
};

}  // namespace platform::web
