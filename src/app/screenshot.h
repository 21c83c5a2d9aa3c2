#pragma once

#include <string>

#include "engine/draw_list.h"

namespace app {

// Saves the last frame `renderer` drew as a PNG file, the one way every port writes its
// screenshots. False with the reason in `problem`: no frame drawn yet, the picture cannot be
// encoded, or the file cannot be written (a full disk is an error, and leaves no empty file).
bool saveScreenshot(const engine::ScreenRenderer& renderer, const std::string& file, std::string& problem);

}  // namespace app
