#pragma once

// The decoders of this build, behind the four calls the resource loader makes. The desktop and
// headless builds decode with Xiph's libvorbisfile and libpng (reference_decoders.cpp); the
// browser build with the browser's own image and audio decoders
// (platform/web/browser_decoders.cpp), which work in the background: a picture may still be on
// its way when first asked for, and a sound plays silence until its samples are there.

#include <memory>

#include "engine/media_checks.h"
#include "engine/resources.h"

namespace engine {

// Reads a picture's size from `sprite.encoded` (`path` and `file` set); false when the file is
// not a PNG or is past the size limits (`width`/`height` then tell the size when known).
bool readPictureInfo(Sprite& sprite);
// The picture's pixels, or Pending while a background decoder is still at work (ask again in a
// later frame), or Failed.
Decoding decodePicture(const Sprite& sprite, Pixels& out);

// Reads a sound's format and length from `clip.encoded` (`path` and `file` set); false when it
// is not an Ogg Vorbis file of the allowed formats (`channels` is set when the format was read).
bool readSoundInfo(AudioClip& clip);
// A stream over the clip's samples; null when it cannot be decoded.
std::unique_ptr<SoundStream> openSoundStream(const AudioClip& clip);

}  // namespace engine
