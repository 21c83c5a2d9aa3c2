// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codecs/png_encoder.h"

#include <png.h>

#include <cstddef>

namespace platform::codecs {

// Makes the PNG with two calls to libpng's simplified writer: the first, given no buffer, only
// reports the size needed, and the second writes into the string grown to that size. The string is
// emptied at the start and again if the write fails, so a false return leaves no partial file.
bool encodePng(const engine::Pixels& pixels, std::string& out) {
  out.clear();
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() !=
          static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4)
    return false;
  // libpng's simplified writer: no time or text chunks, and no error path left open.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels.width);
  image.height = static_cast<png_uint_32>(pixels.height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.rgba.data(), 0, nullptr) == 0 ||
      size == 0) {
    png_image_free(&image);
    return false;
  }
  out.resize(size);
  const bool written =
      png_image_write_to_memory(&image, out.data(), &size, 0, pixels.rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  if (!written) {
    out.clear();
    return false;
  }
  // The second call sets size to the bytes it wrote, so an unused tail is dropped.
  out.resize(size);
  return true;
}

}  // namespace platform::codecs
