#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/draw_list.h"

namespace engine::gles2 {

// Draws a frame's draw list with OpenGL ES 2.0: one shader, a texture per picture file, quads
// batched by texture. Needs a current GL context for its whole life.
class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const { return program_ != 0; }
  void draw(const DrawList& list, int width, int height);
  // Reads the frame back (RGBA, rows top to bottom) and writes it as a PNG.
  bool savePng(const std::string& file, int width, int height) const;

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  unsigned texture(const Sprite* sprite);
  void quad(const Vec2 (&corners)[4], const Color (&colors)[4]);
  void flush(unsigned tex);

  unsigned program_ = 0;
  int attr_pos_ = -1, attr_uv_ = -1, attr_color_ = -1, uni_screen_ = -1, uni_tex_ = -1;
  unsigned white_ = 0;
  unsigned vertex_buffer_ = 0;
  std::map<std::string, unsigned> textures_;
  std::vector<Vertex> batch_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine::gles2
