// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace engine {
class Decoders;
}
namespace platform::gles2 {
class PictureUploader;
}

// The page's decoded pictures and sounds (browser_decoders.cpp), as the web platform and the
// page's renderer see them.
namespace platform::web {

// The browser's own decoders, which the web platform hands the resource loader.
const engine::Decoders& browserDecoders();

// Puts the browser's decoded pictures straight into WebGL textures.
gles2::PictureUploader& pictureUploader();

// Starts decoding, in the background, every picture and sound under a folder of the page's file
// system (the preloaded package), so they are ready before the scenes that show them.
void decodeAhead(const std::string& folder);

// False while the browser is decoding the file. With `waits`, a sound in the file system that is
// not decoded yet starts decoding now (a song played again after its samples were let go).
bool mediaReady(const std::string& file, bool waits);

}  // namespace platform::web
