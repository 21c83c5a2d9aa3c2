// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/resources.h"
#include "platform/gles2/gl_renderer.h"

namespace platform::gles2 {

// Pictures decoded into memory somewhere else than the renderer (the window's decoding thread),
// their colours premultiplied as the renderer blends.
class DecodedPictures {
 public:
  virtual ~DecodedPictures() = default;
  // Done once decoded, Pending until then (asking queues it), Failed (said once) when it cannot be.
  virtual engine::Decoding state(const engine::Sprite& sprite) = 0;
  // Done or Failed, waiting for the picture when it is being decoded.
  virtual engine::Decoding await(const engine::Sprite& sprite) = 0;
  // Takes the decoded pixels out (after Done).
  virtual bool take(const engine::Sprite& sprite, engine::Pixels& out) = 0;
  // Lets go of pictures decoded long ago and never taken.
  virtual void sweep() = 0;
};

// Uploads pictures decoded into memory into the renderer's textures.
class PixelsUploader final : public PictureUploader {
 public:
  explicit PixelsUploader(DecodedPictures& pictures) : pictures_(pictures) {}

  engine::Decoding state(const engine::Sprite& sprite) override { return pictures_.state(sprite); }
  engine::Decoding await(const engine::Sprite& sprite) override { return pictures_.await(sprite); }
  // Uploads the decoded picture into the bound texture and lets its pixels go.
  bool upload(const engine::Sprite& sprite) override;
  void sweep() override { pictures_.sweep(); }

 private:
  DecodedPictures& pictures_;
};

}  // namespace platform::gles2
