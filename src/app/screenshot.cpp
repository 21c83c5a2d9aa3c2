#include "app/screenshot.h"

#include <stb/stb_image_write.h>

#include "platform/posix/posix.h"

namespace app {

bool saveScreenshot(const engine::ScreenRenderer& renderer, const std::string& file, std::string& problem) {
  engine::Pixels frame;
  if (!renderer.readFrame(frame) || frame.width <= 0 || frame.height <= 0) {
    problem = "no frame has been drawn";
    return false;
  }
  // Encoded in memory, then written with every step checked.
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, frame.width, frame.height, 4, frame.rgba.data(),
                             frame.width * 4) == 0) {
    problem = "the picture cannot be encoded";
    return false;
  }
  return platform::posix::writeFile(file, png, problem);
}

}  // namespace app
