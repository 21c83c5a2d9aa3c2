// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/resources.h"

namespace engine {

// Pictures decoded into memory somewhere else than the renderer (a port's decoding thread), their
// colours premultiplied as the renderer blends: what a port's decoders hand its renderer's
// uploader, so neither knows the other.
class DecodedPictures {
 public:
  virtual ~DecodedPictures() = default;
  // Done once decoded, Pending until then (asking queues it), Failed (said once) when it cannot be.
  virtual Decoding state(const Sprite& sprite) = 0;
  // Done or Failed, waiting for the picture when it is being decoded.
  virtual Decoding await(const Sprite& sprite) = 0;
  // Takes the decoded pixels out (after Done).
  virtual bool take(const Sprite& sprite, Pixels& out) = 0;
  // Lets go of pictures decoded long ago and never taken.
  virtual void sweep() = 0;
};

}  // namespace engine
