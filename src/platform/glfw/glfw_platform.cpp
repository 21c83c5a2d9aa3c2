// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/glfw/glfw_platform.h"

#define GLFW_INCLUDE_ES2
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_EGL
#include <GLFW/glfw3native.h>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "engine/log.h"
#include "platform/codecs/reference_decoders.h"
#include "platform/glfw/glx_back_buffer.h"
#include "platform/glfw/x_errors.h"
#include "platform/posix/posix.h"

namespace platform::glfw {
namespace {

GlfwPlatform* self(GLFWwindow* w) { return static_cast<GlfwPlatform*>(glfwGetWindowUserPointer(w)); }

// Mouse positions come in window coordinates; the engine works in framebuffer pixels.
engine::Vec2 cursor(GLFWwindow* window, const int (&window_size)[2], const int (&framebuffer)[2]) {
  double x = 0.0, y = 0.0;
  glfwGetCursorPos(window, &x, &y);
  return {static_cast<float>(x * framebuffer[0] / std::max(window_size[0], 1)),
          static_cast<float>(y * framebuffer[1] / std::max(window_size[1], 1))};
}

}  // namespace

GlfwPlatform::~GlfwPlatform() {
  if (window_ == nullptr) return;
  watchXErrors();  // a window already lost gives one more error as it goes
  glfwDestroyWindow(window_);
  glfwTerminate();
}

bool GlfwPlatform::open(int width, int height, const char* title, bool egl_first) {
  if (glfwInit() == GLFW_FALSE) {
    std::cerr << "singalong: cannot open a window here (no display?); try ./play --headless\n";
    return false;
  }
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  // Everything is drawn back to front with blending and clipped in the shader, so the window
  // needs no depth or stencil buffer (a software GL driver keeps them in main memory).
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  // The window's class, which the menu entry's StartupWMClass names so the desktop pairs the
  // window with its entry and icon.
  glfwWindowHintString(GLFW_X11_CLASS_NAME, "Singalong");
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "singalong");
  // The system's own way first (GLX on X11), which lets a frame be put on the screen in parts or
  // tells the back buffer's age; else through EGL, which can keep the back buffer from frame to
  // frame or tell its age; else whichever opens, every frame then drawn whole.
  auto make = [&](int api) {
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
    GLFWwindow* made = glfwCreateWindow(width, height, title, nullptr, nullptr);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_NATIVE_CONTEXT_API);
    if (made != nullptr) glfwMakeContextCurrent(made);
    return made;
  };
  window_ = egl_first ? make(GLFW_EGL_CONTEXT_API) : nullptr;
  if (window_ == nullptr) window_ = make(GLFW_NATIVE_CONTEXT_API);
  if (!egl_first && (window_ == nullptr || glxKeeping(window_) == GlxKeeping::NotKept)) {
    const bool native_opens = window_ != nullptr;
    if (native_opens) glfwDestroyWindow(window_);
    window_ = make(GLFW_EGL_CONTEXT_API);
    if (window_ == nullptr && native_opens) window_ = make(GLFW_NATIVE_CONTEXT_API);
  }
  if (window_ == nullptr) {
    std::cerr << "singalong: cannot open an OpenGL ES 2.0 window here; try ./play --headless\n";
    glfwTerminate();
    return false;
  }
  watchXErrors();
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(1);
  keepBackBuffer();
  glfwSetWindowUserPointer(window_, this);
  // Uncovered or mapped again, the window may have lost what it showed: the next frame puts all
  // of it back, whatever changed.
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { self(w)->shown_whole_ = false; });
  // The sizes are asked for once and then follow the window's resize events: asking GLFW each
  // time is a round trip to the X server (and a heap allocation), and the engine asks many
  // times a frame.
  glfwGetWindowSize(window_, &window_size_[0], &window_size_[1]);
  glfwGetFramebufferSize(window_, &framebuffer_[0], &framebuffer_[1]);
  glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int across, int down) {
    self(w)->window_size_[0] = across;
    self(w)->window_size_[1] = down;
  });
  glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int across, int down) {
    self(w)->framebuffer_[0] = across;
    self(w)->framebuffer_[1] = down;
  });
  // F11 fills the screen (for a child at a laptop) and back; Escape leaves the full screen.
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
    // A held key repeats; the character it types then comes right after this call.
    self(w)->key_repeating_ = action == GLFW_REPEAT;
    if (action != GLFW_PRESS || (key != GLFW_KEY_F11 && key != GLFW_KEY_ESCAPE)) return;
    int* saved = self(w)->windowed_;
    if (glfwGetWindowMonitor(w) != nullptr) {
      glfwSetWindowMonitor(w, nullptr, saved[0], saved[1], saved[2], saved[3], GLFW_DONT_CARE);
    } else if (key == GLFW_KEY_F11) {
      GLFWmonitor* monitor = glfwGetPrimaryMonitor();
      const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
      if (mode == nullptr) return;
      glfwGetWindowPos(w, &saved[0], &saved[1]);
      glfwGetWindowSize(w, &saved[2], &saved[3]);
      glfwSetWindowMonitor(w, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    }
  });
  return true;
}

const engine::Decoders& GlfwPlatform::decoders() const { return codecs::referenceDecoders(); }

engine::Vec2 GlfwPlatform::screenSize() const {
  return {static_cast<float>(std::max(framebuffer_[0], 1)), static_cast<float>(std::max(framebuffer_[1], 1))};
}

std::string GlfwPlatform::defaultSettingsFile() const {
  std::string file = posix::userSettingsFile();
  // Asked once for each store (the settings, the analytics beside them): told once.
  if (file.empty() && !told_no_settings_folder_) {
    told_no_settings_folder_ = true;
    engine::log(
        "settings: no settings folder (XDG_CONFIG_HOME and HOME are not absolute folders, and the user has "
        "no "
        "home); playing without remembering the settings");
  }
  return file;
}

void GlfwPlatform::setIcon(const std::vector<engine::Pixels>& pictures) {
  std::vector<GLFWimage> images;
  images.reserve(pictures.size());
  for (const engine::Pixels& p : pictures) {
    images.push_back({p.width, p.height, const_cast<unsigned char*>(p.rgba.data())});
  }
  if (window_ != nullptr && !images.empty())
    glfwSetWindowIcon(window_, static_cast<int>(images.size()), images.data());
}

void GlfwPlatform::connectInput(engine::Input& input) {
  input_ = &input;
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
    GlfwPlatform* p = self(w);
    if (button != GLFW_MOUSE_BUTTON_LEFT || p->input_ == nullptr) return;
    if (action == GLFW_PRESS) p->input_->pointerDown(cursor(w, p->window_size_, p->framebuffer_));
    if (action == GLFW_RELEASE) p->input_->pointerUp(cursor(w, p->window_size_, p->framebuffer_));
  });
  glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double, double) {
    GlfwPlatform* p = self(w);
    if (p->input_ != nullptr) p->input_->pointerMove(cursor(w, p->window_size_, p->framebuffer_));
  });
  // Characters as the keyboard's layout types them (GLFW leaves out those typed with Ctrl or
  // Alt); a key held down counts once.
  glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int codepoint) {
    GlfwPlatform* p = self(w);
    if (p->input_ != nullptr && !p->key_repeating_) p->input_->keyTyped(static_cast<char32_t>(codepoint));
  });
}

bool GlfwPlatform::pollEvents() {
  watchXErrors();
  glfwPollEvents();
  // Twice a second at 60 frames: soon enough, and a round trip costs the frame nothing much.
  if (++frames_since_window_check_ >= 30) {
    frames_since_window_check_ = 0;
    checkXWindowThere(window_);
  }
  return !lost() && glfwWindowShouldClose(window_) == GLFW_FALSE;
}

void GlfwPlatform::swapBuffers() { present(gles2::GlRenderer::Change::Whole, {}); }

void GlfwPlatform::present(gles2::GlRenderer::Change change, const std::vector<gles2::ScreenRect>& parts) {
  if (lost()) return;
  if (!shown_whole_) change = gles2::GlRenderer::Change::Whole;
  switch (back_buffer_) {
    case BackBuffer::Copied:
      // What changed is copied onto the window, and nothing when nothing did; the back buffer
      // is never swapped, so it always holds the frame on the screen.
      if (change == gles2::GlRenderer::Change::Whole) {
        glxCopyToWindow(window_, 0, 0, framebuffer_[0], framebuffer_[1]);
      } else if (change == gles2::GlRenderer::Change::Parts) {
        for (const gles2::ScreenRect& r : parts)
          glxCopyToWindow(window_, r.x0, framebuffer_[1] - r.y1, r.x1 - r.x0, r.y1 - r.y0);
      }
      break;
    case BackBuffer::Kept:
      // The window shows this frame already; the back buffer stays as it is.
      if (change != gles2::GlRenderer::Change::Nothing) glfwSwapBuffers(window_);
      break;
    case BackBuffer::Aged:
    case BackBuffer::EglAged:
    case BackBuffer::Unknown:
      // The renderer counts a swap for every frame it draws.
      glfwSwapBuffers(window_);
      break;
  }
  shown_whole_ = true;
}

bool GlfwPlatform::lost() const { return xWindowLost(); }

void GlfwPlatform::onConnectionLost(const std::function<int()>& end_run) { watchXErrors(end_run); }

void GlfwPlatform::keepBackBuffer() {
  switch (glxKeeping(window_)) {
    case GlxKeeping::Aged:
      back_buffer_ = BackBuffer::Aged;
      return;
    case GlxKeeping::Copied:
      back_buffer_ = BackBuffer::Copied;
      return;
    case GlxKeeping::NotKept:
      break;
  }
  if (glfwGetWindowAttrib(window_, GLFW_CONTEXT_CREATION_API) != GLFW_EGL_CONTEXT_API) return;
  EGLDisplay display = glfwGetEGLDisplay();
  EGLSurface surface = glfwGetEGLSurface(window_);
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return;
  // A driver that tells the back buffer's age swaps without copying; else one that can keep it
  // is asked to (a software driver copies the back buffer out at a swap anyway).
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (extensions != nullptr && std::strstr(extensions, "EGL_EXT_buffer_age") != nullptr) {
    back_buffer_ = BackBuffer::EglAged;
  } else if (eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE) {
    back_buffer_ = BackBuffer::Kept;
  }
}

int GlfwPlatform::backBufferAge() const {
  switch (back_buffer_) {
    case BackBuffer::Kept:
    case BackBuffer::Copied:
      return 1;
    case BackBuffer::Aged:
      return glxBackBufferAge(window_);
    case BackBuffer::EglAged: {
      constexpr EGLint kBufferAge = 0x313D;  // EGL_BUFFER_AGE_EXT
      EGLint age = 0;
      if (eglQuerySurface(glfwGetEGLDisplay(), glfwGetEGLSurface(window_), kBufferAge, &age) != EGL_TRUE)
        return 0;
      return age;
    }
    case BackBuffer::Unknown:
      break;
  }
  return 0;
}

}  // namespace platform::glfw
