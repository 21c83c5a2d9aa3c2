// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

struct GLFWwindow;

namespace platform::glfw {

// Takes the X server's errors away from Xlib's default handlers, which print several lines and
// end the process at once (a window destroyed under the game gives BadDrawable on the next
// frame). An error now says one line and marks the window as lost, for the frame loop to end
// the run as a quit does; a connection that breaks (the server gone) says one line and calls
// `connection_lost`, which ends the run and gives the exit status, since Xlib allows no return.
// GLFW puts the default handler back after some of its calls: call again before each frame.
void watchXErrors(const std::function<int()>& connection_lost = {});
bool xWindowLost();
// Asks the X server whether `window` is still there (a round trip: now and then, not each
// frame). Through EGL the driver draws without Xlib, so a window destroyed under the game raises
// no error of its own: this finds it, and marks it lost as an error would.
void checkXWindowThere(GLFWwindow* window);

}  // namespace platform::glfw
