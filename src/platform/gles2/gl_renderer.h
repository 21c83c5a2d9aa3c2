#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/resources.h"

namespace platform::gles2 {

// Decodes pictures for the renderer and puts them into textures: in the window on a decoding
// thread, in the browser with the browser's own decoders (there the picture never passes
// through our memory as pixels).
class PictureUploader {
 public:
  virtual ~PictureUploader() = default;
  // Whether the sprite's picture can be uploaded now (Done), is still decoding (ask again in a
  // later frame; asking starts it) or cannot be decoded (said once).
  virtual engine::Decoding state(const engine::Sprite& sprite) = 0;
  // The same for a picture wanted on the screen now: a port that can wait for it does.
  virtual engine::Decoding await(const engine::Sprite& sprite) { return state(sprite); }
  // Uploads it into the texture bound now; false when that fails.
  virtual bool upload(const engine::Sprite& sprite) = 0;
  // Called now and then: lets go of decoded pictures that were never uploaded.
  virtual void sweep() {}
};

// Draws a frame's draw list with OpenGL ES 2.0: one shader, a texture per picture file, quads
// batched by texture. Needs a current GL context for its whole life.
class GlRenderer : public engine::ScreenRenderer {
 public:
  explicit GlRenderer(PictureUploader& pictures);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const { return program_ != 0; }
  void draw(const engine::DrawList& list) override;
  // Reads the frame back from the screen.
  bool readFrame(engine::Pixels& out) const override;

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  // The sprite's texture, uploaded on first use; 0 while its picture is not there. `now`: it is
  // to be drawn in this frame (waits for the picture where the port can).
  unsigned texture(const engine::Sprite* sprite, bool now);
  void quad(const engine::Vec2 (&corners)[4], const engine::Color (&colors)[4]);
  void flush(unsigned tex);
  // The mask of the quads drawn next (null: none).
  void setClip(const engine::ClipShape* clip);

  PictureUploader& pictures_;
  unsigned program_ = 0;
  int attr_pos_ = -1, attr_uv_ = -1, attr_color_ = -1, uni_screen_ = -1, uni_tex_ = -1;
  int uni_screen_height_ = -1, uni_clip_mode_ = -1, uni_clip_origin_ = -1, uni_clip_u_ = -1, uni_clip_v_ = -1;
  unsigned white_ = 0;
  unsigned vertex_buffer_ = 0;
  // Frees the textures no frame has drawn for a while and nothing holds: those of scenes that
  // have gone, a finished song's letters.
  void sweepTextures();
  // Uploads the textures of held sprites that have none yet, for at most `budget_ms` a frame,
  // so a picture's first showing (a song's letters, a scene's pictures) costs no decoding.
  void prepareTextures(double budget_ms);

  struct Texture {
    unsigned id = 0;
    double last_drawn = 0.0;  // seconds since the renderer started
  };
  std::map<std::string, Texture> textures_;
  std::int64_t frame_ = 0;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  double now_ = 0.0;  // seconds since the renderer started, at the frame being drawn
  double last_sweep_ = 0.0;
  std::size_t next_prepared_ = 0;  // the loader's sprite prepareTextures looks at next
  std::vector<Vertex> batch_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform::gles2
