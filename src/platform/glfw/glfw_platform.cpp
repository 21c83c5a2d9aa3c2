#include "platform/glfw/glfw_platform.h"

#define GLFW_INCLUDE_ES2
#include <GLFW/glfw3.h>

#include <algorithm>
#include <iostream>

#include "platform/posix/posix.h"

namespace platform::glfw {
namespace {

GlfwPlatform* self(GLFWwindow* w) { return static_cast<GlfwPlatform*>(glfwGetWindowUserPointer(w)); }

// Mouse positions come in window coordinates; the engine works in framebuffer pixels.
engine::Vec2 cursor(GLFWwindow* window) {
  double x = 0.0, y = 0.0;
  glfwGetCursorPos(window, &x, &y);
  int ww = 1, wh = 1, fw = 1, fh = 1;
  glfwGetWindowSize(window, &ww, &wh);
  glfwGetFramebufferSize(window, &fw, &fh);
  return {static_cast<float>(x * fw / std::max(ww, 1)), static_cast<float>(y * fh / std::max(wh, 1))};
}

}  // namespace

GlfwPlatform::~GlfwPlatform() {
  if (window_ == nullptr) return;
  glfwDestroyWindow(window_);
  glfwTerminate();
}

bool GlfwPlatform::open(int width, int height, const char* title) {
  if (glfwInit() == GLFW_FALSE) {
    std::cerr << "singalong: cannot open a window here (no display?); try ./play --headless\n";
    return false;
  }
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  window_ = glfwCreateWindow(width, height, title, nullptr, nullptr);
  if (window_ == nullptr) {
    std::cerr << "singalong: cannot open an OpenGL ES 2.0 window here; try ./play --headless\n";
    glfwTerminate();
    return false;
  }
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(1);
  glfwSetWindowUserPointer(window_, this);
  // F11 fills the screen (for a child at a laptop) and back; Escape leaves the full screen.
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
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

engine::Vec2 GlfwPlatform::screenSize() const {
  int w = 0, h = 0;
  if (window_ != nullptr) glfwGetFramebufferSize(window_, &w, &h);
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

std::string GlfwPlatform::defaultSettingsFile() const { return posix::userSettingsFile(); }

void GlfwPlatform::setIcon(const std::vector<engine::Pixels>& pictures) {
  std::vector<GLFWimage> images;
  for (const engine::Pixels& p : pictures) {
    images.push_back({p.width, p.height, const_cast<unsigned char*>(p.rgba.data())});
  }
  if (window_ != nullptr && !images.empty())
    glfwSetWindowIcon(window_, static_cast<int>(images.size()), images.data());
}

void GlfwPlatform::connectInput(engine::Input& input) {
  input_ = &input;
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
    engine::Input* in = self(w)->input_;
    if (button != GLFW_MOUSE_BUTTON_LEFT || in == nullptr) return;
    if (action == GLFW_PRESS) in->pointerDown(cursor(w));
    if (action == GLFW_RELEASE) in->pointerUp(cursor(w));
  });
  glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double, double) {
    if (engine::Input* in = self(w)->input_) in->pointerMove(cursor(w));
  });
}

bool GlfwPlatform::pollEvents() {
  glfwPollEvents();
  return glfwWindowShouldClose(window_) == GLFW_FALSE;
}

void GlfwPlatform::swapBuffers() { glfwSwapBuffers(window_); }

}  // namespace platform::glfw
