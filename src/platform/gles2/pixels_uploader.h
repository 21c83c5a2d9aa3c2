// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/decoded_pictures.h"
#include "engine/resources.h"
#include "platform/gles2/gl_renderer.h"

namespace platform::gles2 {

// Uploads pictures decoded into memory into the renderer's textures.
class PixelsUploader final : public PictureUploader {
 public:
  explicit PixelsUploader(engine::DecodedPictures& pictures) : pictures_(pictures) {}

  engine::Decoding state(const engine::Sprite& sprite) override { return pictures_.state(sprite); }
  engine::Decoding await(const engine::Sprite& sprite) override { return pictures_.await(sprite); }
  // Uploads the decoded picture into the bound texture and lets its pixels go.
  bool upload(const engine::Sprite& sprite) override;
  void sweep() override { pictures_.sweep(); }

 private:
  engine::DecodedPictures& pictures_;
};

}  // namespace platform::gles2
