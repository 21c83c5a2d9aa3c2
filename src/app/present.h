// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/screenshot.h"
#include "engine/draw_list.h"
#include "engine/engine.h"

namespace app {

// The per-frame present step of every port: the frame's draw list drawn by the port's renderer,
// and the screenshots that are due saved from it.
class Presenter {
 public:
  // Quads the frame's draw list holds without growing: a scene, a burst's 75 copies with their
  // particles and the song's pictures, so a frame never allocates for its list.
  static constexpr std::size_t kQuadCapacity = 4096;

  Presenter(engine::ScreenRenderer& renderer, std::vector<std::pair<double, std::string>> screenshots,
            PngEncoder encode)
      : renderer_(renderer), screenshots_(std::move(screenshots)), encode_(encode) {
    list_.quads.reserve(kQuadCapacity);
  }

  // Draws the frame (always, or only when a screenshot is due: a headless run draws nothing
  // else) and saves due screenshots. False when one could not be written (the log says which and why).
  // `now` times the screenshots (negative: the game's time).
  bool present(engine::Engine& engine, bool only_for_screenshots = false, double now = -1.0);

 private:
  engine::ScreenRenderer& renderer_;
  std::vector<std::pair<double, std::string>> screenshots_;
  PngEncoder encode_;
  engine::DrawList list_;
};

}  // namespace app
