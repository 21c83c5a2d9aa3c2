// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "engine/draw_list.h"
#include "engine/resources.h"

namespace app {

// A port's PNG encoder for the game's own frames (the desktop and headless ports hand over
// libpng's, platform/codecs); false when the pixels cannot be encoded.
using PngEncoder = bool (*)(const engine::Pixels& pixels, std::string& png);

// Saves the last frame `renderer` drew as a PNG file made by `encode`, the one way every port
// writes its screenshots. False with the reason in `problem`: the port has no encoder, no frame
// drawn yet, the picture cannot be encoded, or the file cannot be written (a full disk is an
// error, and leaves no empty file).
bool saveScreenshot(const engine::ScreenRenderer& renderer, PngEncoder encode, const std::string& file,
                    std::string& problem);

}  // namespace app
