// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gles2/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>

#include "engine/log.h"
#include "engine/media_checks.h"
#include "engine/resources.h"

namespace platform::gles2 {

using engine::Color;
using engine::DrawList;
using engine::DrawQuad;
using engine::log;
using engine::Vec2;
namespace {

// Attribute places, the same in every program, so the vertices are described once a frame.
constexpr GLuint kPos = 0, kUv = 1, kColor = 2;

const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_screen;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// High precision where there is one: texture places in large pictures and pixel positions of
// large screens need more than medium precision's digits.
#define SINGALONG_PRECISION             \
  "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
  "precision highp float;\n"            \
  "#else\n"                             \
  "precision mediump float;\n"          \
  "#endif\n"

// The sky and plain rectangles: no picture to sample, which is most of a software
// rasteriser's cost per pixel.
const char* kColourShader = SINGALONG_PRECISION R"(
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";

const char* kPictureShader = SINGALONG_PRECISION R"(
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_color;
void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_color; }
)";

// A picture seen through a mask (u_clip_mode 1: a parallelogram, 2: the ellipse inside it) in
// screen pixels from the top left, as engine::ClipShape describes it.
const char* kMaskedPictureShader = SINGALONG_PRECISION R"(
uniform sampler2D u_tex;
uniform float u_screen_height;
uniform float u_clip_mode;
uniform vec2 u_clip_origin;
uniform vec2 u_clip_u;
uniform vec2 u_clip_v;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  vec2 d = vec2(gl_FragCoord.x, u_screen_height - gl_FragCoord.y) - u_clip_origin;
  vec2 m = vec2(dot(d, u_clip_u), dot(d, u_clip_v));
  if (u_clip_mode > 1.5) {
    vec2 c = m - vec2(0.5);
    if (dot(c, c) > 0.25) discard;
  } else if (m.x < 0.0 || m.x > 1.0 || m.y < 0.0 || m.y > 1.0) {
    discard;
  }
  gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";
#undef SINGALONG_PRECISION

unsigned compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[512] = {};
    glGetShaderInfoLog(s, sizeof text, nullptr, text);
    log(std::string("renderer: shader does not compile: ") + text);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned link(unsigned vs, const char* fragment_source) {
  const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment_source);
  if (fs == 0) return 0;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, kPos, "a_pos");
  glBindAttribLocation(program, kUv, "a_uv");
  glBindAttribLocation(program, kColor, "a_color");
  glLinkProgram(program);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    log("renderer: shader program does not link");
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// A new texture, bound.
unsigned newTexture() {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Pictures need not be powers of two, which ES 2.0 allows only with clamped edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}

}  // namespace

GlRenderer::Program::Program(unsigned vs, const char* fragment_source) : id(link(vs, fragment_source)) {
  if (id == 0) return;
  screen = glGetUniformLocation(id, "u_screen");
  screen_height = glGetUniformLocation(id, "u_screen_height");
  clip_mode = glGetUniformLocation(id, "u_clip_mode");
  clip_origin = glGetUniformLocation(id, "u_clip_origin");
  clip_u = glGetUniformLocation(id, "u_clip_u");
  clip_v = glGetUniformLocation(id, "u_clip_v");
  glUseProgram(id);
  if (const GLint tex = glGetUniformLocation(id, "u_tex"); tex >= 0) glUniform1i(tex, 0);
}

GlRenderer::GlRenderer(PictureUploader& pictures) : pictures_(pictures) {
  const unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader);
  if (vs == 0) return;
  programs_[static_cast<int>(Shading::Colour)] = Program(vs, kColourShader);
  programs_[static_cast<int>(Shading::Picture)] = Program(vs, kPictureShader);
  programs_[static_cast<int>(Shading::MaskedPicture)] = Program(vs, kMaskedPictureShader);
  glDeleteShader(vs);
  // WebGL draws only from buffer objects, so the frame's vertices go through one.
  glGenBuffers(1, &vertex_buffer_);
  vertices_.reserve(std::size_t{6} * 1024);
}

GlRenderer::~GlRenderer() {
  for (auto& [file, tex] : textures_) glDeleteTextures(1, &tex.id);
  if (vertex_buffer_ != 0) glDeleteBuffers(1, &vertex_buffer_);
  for (const Program& p : programs_) {
    if (p.id != 0) glDeleteProgram(p.id);
  }
}

bool GlRenderer::ok() const {
  return std::all_of(std::begin(programs_), std::end(programs_), [](const Program& p) { return p.id != 0; });
}

QuadLook GlRenderer::look(const engine::Sprite* sprite, bool now) {
  if (sprite == nullptr) return {0, true};
  auto it = textures_.find(sprite->path);
  if (it != textures_.end()) {
    it->second.last_drawn = now_;
    return {it->second.id, it->second.opaque};
  }
  const engine::Decoding state = now ? pictures_.await(*sprite) : pictures_.state(*sprite);
  if (state == engine::Decoding::Pending) return {};  // not drawn until its picture is there
  unsigned tex = 0;
  if (state == engine::Decoding::Done) {
    tex = newTexture();
    if (!pictures_.upload(*sprite)) {
      glDeleteTextures(1, &tex);
      tex = 0;
    }
  }
  // The decoded picture went into the texture: the GL texture is the only copy kept.
  const bool opaque = sprite->encoded != nullptr && engine::pngIsOpaque(*sprite->encoded);
  textures_[sprite->path] = {tex, now_, opaque};
  return {tex, opaque};
}

void GlRenderer::prepareTextures(double budget_ms) {
  // A rolling look at a few of the loaded sprites each frame: a picture that something beyond
  // the loader holds (a scene's image, the song's letters) and that has no texture gets one
  // ahead of its first showing, also when a later song holds a picture whose texture was freed.
  constexpr std::size_t kLooksPerFrame = 16;
  const std::vector<engine::SpritePtr>& loaded = engine::resources().sprites();
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < std::min(loaded.size(), kLooksPerFrame); ++i) {
    if (next_prepared_ >= loaded.size()) next_prepared_ = 0;
    const engine::SpritePtr& sprite = loaded[next_prepared_];
    // (A late sprite has nothing to decode until the loader has read it.)
    if (sprite && !sprite->late && engine::resources().held(*sprite) && textures_.count(sprite->path) == 0) {
      if (look(sprite.get(), false).texture == 0 && textures_.count(sprite->path) == 0)
        return;  // its decoder is still at work: this one again next frame
      const double spent =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (spent >= budget_ms) {
        ++next_prepared_;
        return;
      }
    }
    ++next_prepared_;
  }
}

void GlRenderer::sweepTextures() {
  // Half a minute unseen, and held by nothing beyond the loader: a scene left behind gives its
  // pictures back, and so do a song's letters once the song is over; a picture the scene still
  // holds keeps its texture, hidden or not.
  constexpr double kUnseenSeconds = 30.0;
  for (const engine::SpritePtr& sprite : engine::resources().sprites()) {
    if (!sprite || !engine::resources().held(*sprite)) continue;
    if (auto it = textures_.find(sprite->path); it != textures_.end()) it->second.last_drawn = now_;
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (now_ - it->second.last_drawn > kUnseenSeconds) {
      if (it->second.id != 0) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
      damage_.forget();  // its name may come back as another picture's
    } else {
      ++it;
    }
  }
  pictures_.sweep();
}

void GlRenderer::quad(const DrawQuad& q) {
  const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // rows are uploaded top first
  // Premultiplied colour, to match the textures.
  const Color& k = q.color;
  const float r = k.r * k.a, g = k.g * k.a, b = k.b * k.a;
  for (int i : {0, 1, 2, 0, 2, 3})
    vertices_.push_back({q.corners[i].x, q.corners[i].y, uv[i][0], uv[i][1], r, g, b, k.a});
}

void GlRenderer::sky(const DrawList& list) {
  // Horizontal bands, each blending two samples of the gradient; the sky is opaque.
  constexpr int kBands = 32;
  const float w = list.screen.x, h = list.screen.y;
  for (int i = 0; i < kBands; ++i) {
    const float t0 = static_cast<float>(i) / kBands;
    const float t1 = static_cast<float>(i + 1) / kBands;
    const float y0 = h * (1.0f - t0), y1 = h * (1.0f - t1);
    const Color a = list.sky.evaluate(t0), b = list.sky.evaluate(t1);
    const Vertex corners[4] = {{0, y0, 0, 0, a.r, a.g, a.b, 1},
                               {w, y0, 0, 0, a.r, a.g, a.b, 1},
                               {w, y1, 0, 0, b.r, b.g, b.b, 1},
                               {0, y1, 0, 0, b.r, b.g, b.b, 1}};
    for (int k : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[k]);
  }
}

void GlRenderer::draw(const DrawList& list) {
  const int width = static_cast<int>(list.screen.x);
  const int height = static_cast<int>(list.screen.y);
  width_ = width;
  height_ = height;
  ++frame_;
  now_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  // Every ten seconds, whatever the frame rate.
  if (now_ - last_sweep_ >= 10.0) {
    last_sweep_ = now_;
    sweepTextures();
  }
  glViewport(0, 0, width, height);
  last_change_ = Change::Whole;
  if (!ok()) {
    damage_.forget();
    glClearColor(list.clear.r, list.clear.g, list.clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }

  looks_.resize(list.quads.size());
  for (std::size_t i = 0; i < list.quads.size(); ++i) looks_[i] = look(list.quads[i].sprite, true);
  planFrame(list, looks_, plan_);
  const bool parts = damage_.update(list, looks_, plan_, back_buffer_age_ ? back_buffer_age_() : 0, damaged_);
  if (parts && damaged_.empty()) {
    // Nothing changed: the back buffer shows this frame already.
    last_change_ = Change::Nothing;
    if (frame_ > 1) prepareTextures(4.0);
    return;
  }

  // The whole frame's vertices in one buffer: the sky's bands, then the batches in order.
  vertices_.clear();
  if (plan_.sky) sky(list);
  const std::size_t sky_vertices = vertices_.size();
  for (std::uint32_t i : plan_.order) quad(list.quads[i]);
  uploadPlanned();
  if (parts) {
    last_change_ = Change::Parts;
    // Each changed part drawn again whole, cut to its rectangle; the rest of the back buffer
    // already shows this frame.
    glEnable(GL_SCISSOR_TEST);
    for (const ScreenRect& r : damaged_) {
      glScissor(r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
      drawPlanned(list, sky_vertices, &r);
    }
    glDisable(GL_SCISSOR_TEST);
  } else {
    drawPlanned(list, sky_vertices, nullptr);
  }
  // Not in the first frame: it goes on the screen as soon as it can.
  if (frame_ > 1) prepareTextures(4.0);
}

void GlRenderer::uploadPlanned() {
  if (vertices_.empty()) return;
  const int width = width_, height = height_;
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  // GL takes a buffer offset where a pointer stands.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
  glEnableVertexAttribArray(kPos);
  glEnableVertexAttribArray(kUv);
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(0));
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(8));
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(16));
  glActiveTexture(GL_TEXTURE0);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Program& p : programs_) {
    glUseProgram(p.id);
    glUniform2f(p.screen, static_cast<float>(width), static_cast<float>(height));
    if (p.screen_height >= 0) glUniform1f(p.screen_height, static_cast<float>(height));
  }
  in_use_ = &programs_[static_cast<int>(Shading::MaskedPicture)];  // the last one used above
}

void GlRenderer::drawPlanned(const DrawList& list, std::size_t sky_vertices, const ScreenRect* area) {
  if (plan_.clear) {
    glClearColor(list.clear.r, list.clear.g, list.clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (vertices_.empty()) return;
  auto use = [&](Shading shading) {
    const Program* p = &programs_[static_cast<int>(shading)];
    if (p != in_use_) glUseProgram(p->id);
    in_use_ = p;
  };
  int blending = -1;  // not known
  auto blend = [&](bool on) {
    if (static_cast<int>(on) == blending) return;
    if (on) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    blending = static_cast<int>(on);
  };

  if (plan_.sky) {
    use(Shading::Colour);
    blend(false);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sky_vertices));
  }
  for (std::size_t i = 0; i < plan_.batches.size(); ++i) {
    const DrawBatch& b = plan_.batches[i];
    if (area != nullptr) {
      const DrawPlan::Box& box = plan_.batch_boxes[i];
      if (box.x1 <= static_cast<float>(area->x0) || box.x0 >= static_cast<float>(area->x1) ||
          box.y1 <= static_cast<float>(area->y0) || box.y0 >= static_cast<float>(area->y1))
        continue;  // nothing of it in this part
    }
    use(b.shading);
    blend(b.blend);
    if (b.shading != Shading::Colour) glBindTexture(GL_TEXTURE_2D, b.texture);
    if (b.shading == Shading::MaskedPicture) setClip(*in_use_, list.clips[static_cast<std::size_t>(b.clip)]);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(sky_vertices + b.first * 6),
                 static_cast<GLsizei>(b.count * 6));
  }
}

void GlRenderer::setClip(const Program& p, const engine::ClipShape& clip) {
  glUniform1f(p.clip_mode, clip.ellipse ? 2.0f : 1.0f);
  glUniform2f(p.clip_origin, clip.origin.x, clip.origin.y);
  glUniform2f(p.clip_u, clip.to_u.x, clip.to_u.y);
  glUniform2f(p.clip_v, clip.to_v.x, clip.to_v.y);
}

bool GlRenderer::readFrame(engine::Pixels& out) const {
  if (width_ <= 0 || height_ <= 0) return false;
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  out.width = width_;
  out.height = height_;
  out.rgba.resize(row * static_cast<std::size_t>(height_));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL rows run bottom to top.
  for (std::size_t top = 0, bottom = static_cast<std::size_t>(height_) - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(out.rgba.begin() + static_cast<std::ptrdiff_t>(top * row),
                     out.rgba.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                     out.rgba.begin() + static_cast<std::ptrdiff_t>(bottom * row));
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the screen is opaque
  return true;
}

}  // namespace platform::gles2
