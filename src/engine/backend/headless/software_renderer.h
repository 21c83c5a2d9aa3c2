#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/draw_list.h"

namespace engine::headless {

// Draws a frame's draw list into memory on the CPU, so headless runs can save what the screen
// would show. Pictures are decoded on first use and sampled bilinearly.
class SoftwareRenderer {
 public:
  SoftwareRenderer(int width, int height);

  void draw(const DrawList& list);
  // Writes the last frame as a PNG; false when the file cannot be written.
  bool savePng(const std::string& file) const;

  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA bytes, rows top to bottom.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
  };
  const Texture* texture(const Sprite& sprite);
  void fillSky(const DrawList& list);
  void drawQuad(const DrawQuad& q);

  int width_;
  int height_;
  std::vector<float> frame_;  // RGB floats, for blending
  std::vector<std::uint8_t> pixels_;
  std::map<std::string, Texture> textures_;
};

}  // namespace engine::headless
