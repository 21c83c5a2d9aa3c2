// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/glfw/x_errors.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log.h"

namespace platform::glfw {
namespace {

bool g_lost = false;
std::function<int()> g_connection_lost;

int noteError(Display* display, XErrorEvent* error) {
  // A window gone gives an error on every call that names it: one line for all of them.
  if (!g_lost) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    engine::log(std::string("singalong: the window was lost (the X server says: ") + text +
                "); the game ends");
  }
  g_lost = true;
  return 0;
}

int noteConnectionLost(Display*) {
  engine::log("singalong: the connection to the X server was lost; the game ends");
  g_lost = true;
  const int status = g_connection_lost ? g_connection_lost() : 5;
  std::fflush(nullptr);
  // Xlib must not be returned to, nor the window's libraries cleaned up: the process ends here.
  std::_Exit(status);
}

}  // namespace

void watchXErrors(const std::function<int()>& connection_lost) {
  if (connection_lost) g_connection_lost = connection_lost;
  XSetErrorHandler(noteError);
  XSetIOErrorHandler(noteConnectionLost);
}

bool xWindowLost() { return g_lost; }

void checkXWindowThere(GLFWwindow* window) {
  Display* display = glfwGetX11Display();
  const Window native = window != nullptr ? glfwGetX11Window(window) : 0;
  if (display == nullptr || native == 0 || g_lost) return;
  XWindowAttributes attributes{};
  // A window that is gone answers BadWindow, which noteError says and marks.
  if (XGetWindowAttributes(display, native, &attributes) == 0 && !g_lost) {
    engine::log("singalong: the window was lost; the game ends");
    g_lost = true;
  }
}

}  // namespace platform::glfw
