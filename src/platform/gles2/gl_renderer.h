// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/resources.h"
#include "platform/gles2/draw_plan.h"
#include "platform/gles2/frame_damage.h"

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

// Draws a frame's draw list with OpenGL ES 2.0, as draw_plan.h plans it: a texture per picture
// file, quads batched by texture, opaque ones without blending, nothing under an opaque
// full-screen picture, and each quad with the least shader it needs (a software rasteriser pays
// for every pixel of every layer). Needs a current GL context for its whole life.
class GlRenderer : public engine::ScreenRenderer {
 public:
  explicit GlRenderer(PictureUploader& pictures);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const;
  // How many frames ago the back buffer was drawn when the next frame is drawn (1: the last
  // frame, kept through the swap; 0: not known). Given, a frame draws only what changed since
  // (frame_damage.h); without it, every frame is drawn whole.
  void setBackBufferAge(std::function<int()> age) { back_buffer_age_ = std::move(age); }
  void draw(const engine::DrawList& list) override;
  // What the latest frame changed on the screen: nothing (the back buffer showed it already),
  // the parts in changedParts(), or all of it. A window that keeps its back buffer need put
  // only that on the screen.
  enum class Change { Nothing, Parts, Whole };
  Change lastChange() const { return last_change_; }
  const std::vector<ScreenRect>& changedParts() const { return damaged_; }
  // Reads the frame back from the screen.
  bool readFrame(engine::Pixels& out) const override;

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Program {
    Program() = default;
    Program(unsigned vertex_shader, const char* fragment_source);
    unsigned id = 0;
    int screen = -1, screen_height = -1, clip_mode = -1, clip_origin = -1, clip_u = -1, clip_v = -1;
  };
  // The sprite's texture, uploaded on first use (texture 0 while its picture is not there), and
  // whether it is opaque. `now`: it is to be drawn in this frame (waits for the picture where
  // the port can). A plain colour (no sprite) is opaque.
  QuadLook look(const engine::Sprite* sprite, bool now);
  void quad(const engine::DrawQuad& q);
  void sky(const engine::DrawList& list);
  void setClip(const Program& program, const engine::ClipShape& clip);
  // The planned frame's vertices into the GL, with what every call shares.
  void uploadPlanned();
  // The planned frame's calls, all of them or those that reach into `area`.
  void drawPlanned(const engine::DrawList& list, std::size_t sky_vertices, const ScreenRect* area);
  // Frees the textures no frame has drawn for a while and nothing holds: those of scenes that
  // have gone, a finished song's letters.
  void sweepTextures();
  // Uploads the textures of held sprites that have none yet, for at most `budget_ms` a frame,
  // so a picture's first showing (a song's letters, a scene's pictures) costs no decoding.
  void prepareTextures(double budget_ms);

  PictureUploader& pictures_;
  Program programs_[3];              // by Shading
  const Program* in_use_ = nullptr;  // the program the GL uses now
  unsigned vertex_buffer_ = 0;

  struct Texture {
    unsigned id = 0;
    double last_drawn = 0.0;  // seconds since the renderer started
    bool opaque = false;
  };
  std::map<std::string, Texture> textures_;
  std::int64_t frame_ = 0;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  double now_ = 0.0;  // seconds since the renderer started, at the frame being drawn
  double last_sweep_ = 0.0;
  std::size_t next_prepared_ = 0;  // the loader's sprite prepareTextures looks at next
  std::vector<QuadLook> looks_;
  DrawPlan plan_;
  FrameDamage damage_;
  std::vector<ScreenRect> damaged_;
  Change last_change_ = Change::Whole;
  std::function<int()> back_buffer_age_;
  std::vector<Vertex> vertices_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform::gles2
