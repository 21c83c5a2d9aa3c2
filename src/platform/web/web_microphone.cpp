// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_microphone.h"

#include <cstdlib>

extern "C" {
void singalong_mic_open();
void singalong_mic_close();
int singalong_mic_state();
// The returned text belongs to the caller, which releases it with std::free, so it has to come
// from malloc; null is accepted.
char* singalong_mic_problem();
int singalong_mic_read(float* out, int max);
}

namespace platform::web {

void WebMicrophone::open() { singalong_mic_open(); }

void WebMicrophone::close() { singalong_mic_close(); }

engine::MicrophoneState WebMicrophone::state() const {
  switch (singalong_mic_state()) {
    case 1:
      return engine::MicrophoneState::Asking;
    case 2:
      return engine::MicrophoneState::Listening;
    case 3:
      return engine::MicrophoneState::Refused;
    case 4:
      return engine::MicrophoneState::Missing;
    // Any number outside 1 to 4, such as 0, reads as Off.
    default:
      return engine::MicrophoneState::Off;
  }
}

std::string WebMicrophone::problem() const {
  char* text = singalong_mic_problem();
  std::string out = text != nullptr ? text : "";
  // Freed only after the copy into `out`; freeing null does nothing.
  std::free(text);
  return out;
}

std::size_t WebMicrophone::read(float* out, std::size_t max) {
  // `max` crosses as an int, so it must fit one, and the result must not be negative, since
  // std::size_t is unsigned.
  return static_cast<std::size_t>(singalong_mic_read(out, static_cast<int>(max)));
}

}  // namespace platform::web
