// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/screenshot.h"

#include "platform/posix/posix.h"

namespace app {

// Reads back the renderer's last frame, encodes it in memory and writes the file last, so a
// failure before that step touches no file.
bool saveScreenshot(const engine::ScreenRenderer& renderer, PngEncoder encode, const std::string& file,
                    std::string& problem) {
  if (encode == nullptr) {
    problem = "this port writes no pictures";
    return false;
  }
  engine::Pixels frame;
  // A frame without area counts as none, so the encoder gets only sizes above zero.
  if (!renderer.readFrame(frame) || frame.width <= 0 || frame.height <= 0) {
    problem = "no frame has been drawn";
    return false;
  }
  // Encoded in memory, then written with every step checked.
  std::string png;
  if (!encode(frame, png)) {
    problem = "the picture cannot be encoded";
    return false;
  }
  return platform::posix::writeFile(file, png, problem);
}

}  // namespace app
