// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gles2/pixels_uploader.h"

#include <GLES2/gl2.h>

namespace platform::gles2 {

bool PixelsUploader::upload(const engine::Sprite& sprite) {
  engine::Pixels pixels;
  if (!pictures_.take(sprite, pixels)) return false;
  // Four bytes a pixel make every row a multiple of four bytes, so GL's default unpack alignment
  // fits pictures of any width.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.rgba.data());
  return true;
}

}  // namespace platform::gles2
