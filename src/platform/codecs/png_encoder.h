// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PNG files of the game's own frames (screenshots), written by libpng, the reference encoder the
// desktop and headless ports already link for decoding.

#include <string>

#include "engine/resources.h"

namespace platform::codecs {

// Encodes 8-bit RGBA `pixels`, top row first, as a PNG file in `out`, with no time or text
// chunks (the same frame gives the same file). False when the pixels are empty or malformed, or
// libpng refuses them.
bool encodePng(const engine::Pixels& pixels, std::string& out);

}  // namespace platform::codecs
