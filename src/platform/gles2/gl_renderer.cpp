#include "platform/gles2/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>

#include "engine/log.h"
#include "engine/resources.h"

namespace platform::gles2 {

using engine::Color;
using engine::DrawList;
using engine::DrawQuad;
using engine::log;
using engine::Vec2;
namespace {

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

// The mask (u_clip_mode 0: none, 1: a parallelogram, 2: the ellipse inside it) in screen
// pixels from the top left, as engine::ClipShape describes it. High precision where there is
// one: pixel positions of large screens need more than medium precision's digits.
const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
uniform float u_screen_height;
uniform float u_clip_mode;
uniform vec2 u_clip_origin;
uniform vec2 u_clip_u;
uniform vec2 u_clip_v;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  if (u_clip_mode > 0.5) {
    vec2 d = vec2(gl_FragCoord.x, u_screen_height - gl_FragCoord.y) - u_clip_origin;
    vec2 m = vec2(dot(d, u_clip_u), dot(d, u_clip_v));
    if (u_clip_mode > 1.5) {
      vec2 c = m - vec2(0.5);
      if (dot(c, c) > 0.25) discard;
    } else if (m.x < 0.0 || m.x > 1.0 || m.y < 0.0 || m.y > 1.0) {
      discard;
    }
  }
  gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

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

unsigned upload(int w, int h, const unsigned char* rgba) {
  const unsigned tex = newTexture();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return tex;
}

}  // namespace

GlRenderer::GlRenderer(PictureUploader& pictures) : pictures_(pictures) {
  const unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader);
  const unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vs == 0 || fs == 0) return;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    log("renderer: shader program does not link");
    glDeleteProgram(program_);
    program_ = 0;
    return;
  }
  attr_pos_ = glGetAttribLocation(program_, "a_pos");
  attr_uv_ = glGetAttribLocation(program_, "a_uv");
  attr_color_ = glGetAttribLocation(program_, "a_color");
  uni_screen_ = glGetUniformLocation(program_, "u_screen");
  uni_tex_ = glGetUniformLocation(program_, "u_tex");
  uni_screen_height_ = glGetUniformLocation(program_, "u_screen_height");
  uni_clip_mode_ = glGetUniformLocation(program_, "u_clip_mode");
  uni_clip_origin_ = glGetUniformLocation(program_, "u_clip_origin");
  uni_clip_u_ = glGetUniformLocation(program_, "u_clip_u");
  uni_clip_v_ = glGetUniformLocation(program_, "u_clip_v");
  // WebGL draws only from buffer objects, so the batch goes through one.
  glGenBuffers(1, &vertex_buffer_);
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = upload(1, 1, white);
  batch_.reserve(6 * 512);
}

GlRenderer::~GlRenderer() {
  for (auto& [file, tex] : textures_) glDeleteTextures(1, &tex.id);
  if (white_ != 0) glDeleteTextures(1, &white_);
  if (vertex_buffer_ != 0) glDeleteBuffers(1, &vertex_buffer_);
  if (program_ != 0) glDeleteProgram(program_);
}

unsigned GlRenderer::texture(const engine::Sprite* sprite, bool now) {
  if (sprite == nullptr) return white_;
  auto it = textures_.find(sprite->path);
  if (it != textures_.end()) {
    it->second.last_drawn = now_;
    return it->second.id;
  }
  const engine::Decoding state = now ? pictures_.await(*sprite) : pictures_.state(*sprite);
  if (state == engine::Decoding::Pending) return 0;  // not drawn until its picture is there
  unsigned tex = 0;
  if (state == engine::Decoding::Done) {
    tex = newTexture();
    if (!pictures_.upload(*sprite)) {
      glDeleteTextures(1, &tex);
      tex = 0;
    }
  }
  // The decoded picture went into the texture: the GL texture is the only copy kept.
  textures_[sprite->path] = {tex, now_};
  return tex;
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
    if (sprite && engine::resources().held(*sprite) && textures_.count(sprite->path) == 0) {
      if (texture(sprite.get(), false) == 0 && textures_.count(sprite->path) == 0)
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
    } else {
      ++it;
    }
  }
  pictures_.sweep();
}

void GlRenderer::quad(const Vec2 (&c)[4], const Color (&col)[4]) {
  const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // rows are uploaded top first
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) {
    // Premultiplied colour, to match the textures.
    const Color& k = col[i];
    batch_.push_back({c[i].x, c[i].y, uv[i][0], uv[i][1], k.r * k.a, k.g * k.a, k.b * k.a, k.a});
  }
}

void GlRenderer::flush(unsigned tex) {
  if (batch_.empty()) return;
  glBindTexture(GL_TEXTURE_2D, tex);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
               GL_STREAM_DRAW);
  auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
  glVertexAttribPointer(static_cast<GLuint>(attr_pos_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(0));
  glVertexAttribPointer(static_cast<GLuint>(attr_uv_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(8));
  glVertexAttribPointer(static_cast<GLuint>(attr_color_), 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(16));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  batch_.clear();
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
  glClearColor(list.clear.r, list.clear.g, list.clear.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (program_ == 0) return;
  glUseProgram(program_);
  glUniform2f(uni_screen_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uni_tex_, 0);
  glUniform1f(uni_screen_height_, static_cast<float>(height));
  glUniform1f(uni_clip_mode_, 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glEnableVertexAttribArray(static_cast<GLuint>(attr_pos_));
  glEnableVertexAttribArray(static_cast<GLuint>(attr_uv_));
  glEnableVertexAttribArray(static_cast<GLuint>(attr_color_));
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  if (list.has_sky) {
    // The sky in horizontal bands, each blending two samples of the gradient.
    const int bands = 32;
    for (int i = 0; i < bands; ++i) {
      const float t0 = static_cast<float>(i) / bands;
      const float t1 = static_cast<float>(i + 1) / bands;
      const float y0 = static_cast<float>(height) * (1.0f - t0);
      const float y1 = static_cast<float>(height) * (1.0f - t1);
      Color a = list.sky.evaluate(t0);
      Color b = list.sky.evaluate(t1);
      a.a = b.a = 1.0f;
      const Vec2 corners[4] = {
          {0, y0}, {static_cast<float>(width), y0}, {static_cast<float>(width), y1}, {0, y1}};
      const Color colors[4] = {a, a, b, b};
      quad(corners, colors);
    }
    flush(white_);
  }
  unsigned current = 0;
  int current_clip = -1;
  for (const DrawQuad& q : list.quads) {
    const unsigned tex = texture(q.sprite, true);
    if (tex == 0) continue;
    const int clip = q.clip >= 0 && static_cast<std::size_t>(q.clip) < list.clips.size() ? q.clip : -1;
    if (clip >= 0 && list.clips[static_cast<std::size_t>(clip)].shows_nothing) continue;
    if (tex != current || clip != current_clip) {
      flush(current);
      current = tex;
      if (clip != current_clip) {
        setClip(clip < 0 ? nullptr : &list.clips[static_cast<std::size_t>(clip)]);
        current_clip = clip;
      }
    }
    const Color colors[4] = {q.color, q.color, q.color, q.color};
    quad(q.corners, colors);
  }
  flush(current);
  // Not in the first frame: it goes on the screen as soon as it can.
  if (frame_ > 1) prepareTextures(4.0);
}

void GlRenderer::setClip(const engine::ClipShape* clip) {
  if (clip == nullptr) {
    glUniform1f(uni_clip_mode_, 0.0f);
    return;
  }
  glUniform1f(uni_clip_mode_, clip->ellipse ? 2.0f : 1.0f);
  glUniform2f(uni_clip_origin_, clip->origin.x, clip->origin.y);
  glUniform2f(uni_clip_u_, clip->to_u.x, clip->to_u.y);
  glUniform2f(uni_clip_v_, clip->to_v.x, clip->to_v.y);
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
