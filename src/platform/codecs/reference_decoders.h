// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Xiph's libvorbisfile and libpng (Debian's), made and fuzzed for files from anywhere: the
// decoders the desktop and headless ports hand the resource loader, from the bytes of a file.

#include <memory>
#include <string>

#include "engine/decoders.h"
#include "engine/media_checks.h"
#include "engine/resources.h"

namespace platform::codecs {

// The four calls of the loader, on the functions below.
const engine::Decoders& referenceDecoders();

bool readPngSize(const std::string& bytes, int& width, int& height);
bool decodePng(const std::string& bytes, engine::Pixels& out);

bool readOggInfo(const std::string& bytes, int& channels, int& sample_rate, double& seconds);
// The stream keeps the bytes alive while it reads them. `name` names the sound in the one line
// written when its decoding stops before the end of the file's audio (a cut or damaged file).
std::unique_ptr<engine::SoundStream> openOgg(std::shared_ptr<const std::string> bytes,
                                             const std::string& name);

}  // namespace platform::codecs
