// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct GLFWwindow;

namespace platform::glfw {

// How a window whose GL context came through GLX can keep its back buffer from frame to frame.
enum class GlxKeeping {
  NotKept,  // not at all (or the context is not GLX's): every frame is drawn whole and swapped
  Aged,     // the driver tells the back buffer's age (GLX_EXT_buffer_age)
  Copied,   // parts of the back buffer are copied onto the window instead of a swap
            // (GLX_MESA_copy_sub_buffer): never swapped, the back buffer always holds the last frame
};

GlxKeeping glxKeeping(GLFWwindow* window);
// The back buffer's age as GLX_EXT_buffer_age tells it (0: not known).
int glxBackBufferAge(GLFWwindow* window);
// Copies the rectangle of the back buffer at x, y (GL's pixels, from the bottom left) onto the
// window; the back buffer stays as it is.
void glxCopyToWindow(GLFWwindow* window, int x, int y, int width, int height);

}  // namespace platform::glfw
