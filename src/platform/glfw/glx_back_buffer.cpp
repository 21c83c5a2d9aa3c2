// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/glfw/glx_back_buffer.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GL/glx.h>
#include <GLFW/glfw3native.h>

#include <cstring>

namespace platform::glfw {
namespace {

constexpr int kBackBufferAge = 0x20F4;  // GLX_BACK_BUFFER_AGE_EXT
using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

bool offers(Display* display, const char* name) {
  const char* all = glXQueryExtensionsString(display, DefaultScreen(display));
  if (all == nullptr) return false;
  const std::size_t n = std::strlen(name);
  for (const char* at = std::strstr(all, name); at != nullptr; at = std::strstr(at + n, name)) {
    // The whole name, not the start of a longer one.
    if ((at == all || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
  }
  return false;
}

CopySubBuffer copySubBuffer() {
  static const auto copy = reinterpret_cast<CopySubBuffer>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
  return copy;
}

}  // namespace

GlxKeeping glxKeeping(GLFWwindow* window) {
  if (glfwGetWindowAttrib(window, GLFW_CONTEXT_CREATION_API) != GLFW_NATIVE_CONTEXT_API)
    return GlxKeeping::NotKept;
  Display* display = glfwGetX11Display();
  if (display == nullptr || glfwGetGLXWindow(window) == 0) return GlxKeeping::NotKept;
  // A driver that tells the age swaps without copying; a software one copies at a swap anyway,
  // and copying only the changed parts is then the cheapest.
  if (offers(display, "GLX_EXT_buffer_age")) return GlxKeeping::Aged;
  if (offers(display, "GLX_MESA_copy_sub_buffer") && copySubBuffer() != nullptr) return GlxKeeping::Copied;
  return GlxKeeping::NotKept;
}

int glxBackBufferAge(GLFWwindow* window) {
  unsigned age = 0;
  glXQueryDrawable(glfwGetX11Display(), glfwGetGLXWindow(window), kBackBufferAge, &age);
  return static_cast<int>(age);
}

void glxCopyToWindow(GLFWwindow* window, int x, int y, int width, int height) {
  // The copy flushes the GL's drawing first.
  copySubBuffer()(glfwGetX11Display(), glfwGetGLXWindow(window), x, y, width, height);
}

}  // namespace platform::glfw
