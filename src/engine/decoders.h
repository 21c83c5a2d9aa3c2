// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The decoders a port hands the resource loader, through its platform (Platform::decoders): the
// four calls the loader makes. The desktop and headless ports hand it Xiph's libvorbisfile and
// libpng (platform/codecs); the browser's its own image and audio decoders
// (platform/web/browser_decoders.cpp), which work in the background: a picture may still be on
// its way when first asked for, and a sound plays silence until its samples are there. The calls
// may come from any thread (the window decodes pictures on one of its own).

#include <memory>

#include "engine/media_checks.h"
#include "engine/resources.h"

namespace engine {

class Decoders {
 public:
  virtual ~Decoders() = default;
  // Reads a picture's size from `sprite.encoded` (`path` and `file` set); false when the file is
  // not a PNG or is past the size limits (`width`/`height` then tell the size when known).
  virtual bool readPictureInfo(Sprite& sprite) const = 0;
  // The picture's pixels, or Pending while a background decoder is still at work (ask again in
  // a later frame), or Failed.
  virtual Decoding decodePicture(const Sprite& sprite, Pixels& out) const = 0;
  // Reads a sound's format and length from `clip.encoded` (`path` and `file` set); false when it
  // is not an Ogg Vorbis file of the allowed formats (`channels` is set when the format was read).
  virtual bool readSoundInfo(AudioClip& clip) const = 0;
  // A stream over the clip's samples; null when it cannot be decoded.
  virtual std::unique_ptr<SoundStream> openSoundStream(const AudioClip& clip) const = 0;
};

}  // namespace engine
