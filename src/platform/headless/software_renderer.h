// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/resources.h"

namespace platform::headless {

// Draws a frame's draw list into memory on the CPU, so headless runs can save what the screen
// would show. Pictures are decoded on first use and sampled bilinearly.
class SoftwareRenderer : public engine::ScreenRenderer {
 public:
  SoftwareRenderer(int width, int height);

  void draw(const engine::DrawList& list) override;
  bool readFrame(engine::Pixels& out) const override;

  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA bytes, rows top to bottom.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  const engine::Pixels* texture(const engine::Sprite& sprite);
  void fillSky(const engine::DrawList& list);
  void drawQuad(const engine::DrawQuad& q, const engine::ClipShape* clip);

  int width_;
  int height_;
  std::vector<float> frame_;  // RGB floats, for blending
  std::vector<std::uint8_t> pixels_;
  std::map<std::string, engine::Pixels> textures_;
  bool drawn_ = false;
};

}  // namespace platform::headless
