// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/microphone.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "platform/gles2/gl_renderer.h"
#include "platform/openal/openal_audio.h"
#include "platform/posix/posix_platform.h"

struct GLFWwindow;

namespace platform::glfw {

// The desktop: a GLFW window with an OpenGL ES 2.0 context, OpenAL Soft sound (silent without a
// sound device), files and settings from the POSIX system. F11 fills the screen and back,
// Escape leaves the full screen; letters and digits typed go to the game.
class GlfwPlatform : public posix::PosixPlatform {
 public:
  GlfwPlatform() = default;
  ~GlfwPlatform() override;
  GlfwPlatform(const GlfwPlatform&) = delete;
  GlfwPlatform& operator=(const GlfwPlatform&) = delete;

  // Opens the window and makes its GL context current; false with a line on stderr when there
  // is no display or no OpenGL ES 2.0 here. The context comes through GLX where GLX can keep the
  // back buffer, else through EGL; `egl_first`: through EGL where it opens at all.
  bool open(int width, int height, const char* title, bool egl_first = false);

  engine::Vec2 screenSize() const override;
  engine::AudioOutput& audio() override { return audio_; }
  engine::Microphone* microphone() override { return microphone_.get(); }
  // The microphone the game may ask for: the system's input (OpenAlCapture) or a file.
  void setMicrophone(std::unique_ptr<engine::Microphone> microphone) { microphone_ = std::move(microphone); }
  // The reference decoders (platform/codecs).
  const engine::Decoders& decoders() const override;

  void setIcon(const std::vector<engine::Pixels>& pictures);
  // Mouse presses, drags and releases, and typed characters, go to `input` from now on.
  void connectInput(engine::Input& input);
  // Handles window events; false once the window is asked to close or is lost.
  bool pollEvents();
  // Puts the frame just drawn on the screen whole.
  void swapBuffers();
  // Puts the frame just drawn on the screen: where the window keeps its back buffer, only what
  // `change` says changed (the `parts`, or nothing at all); else all of it.
  void present(gles2::GlRenderer::Change change, const std::vector<gles2::ScreenRect>& parts);
  // Whether the X server has taken the window away (said once on the log).
  bool lost() const;
  // Called when the connection to the X server breaks: ends the run and gives its exit status,
  // with which the process then ends at once.
  void onConnectionLost(const std::function<int()>& end_run);
  // How many frames ago the back buffer was drawn, before a frame is drawn: 1 where the window
  // keeps it (through a swap, or never swapped), the driver's count where it tells it, 0 where
  // it is not known.
  int backBufferAge() const;

 protected:
  // The user's settings file in their config folder; empty (settings in memory, said once in
  // the log) when there is no such folder.
  std::string defaultSettingsFile() const override;

 private:
  GLFWwindow* window_ = nullptr;
  openal::OpenAlAudio audio_;
  std::unique_ptr<engine::Microphone> microphone_;
  engine::Input* input_ = nullptr;
  int windowed_[4] = {100, 100, 1280, 720};  // placement to return to from the full screen
  int window_size_[2] = {1, 1};              // in screen coordinates, as the mouse is given
  int framebuffer_[2] = {1, 1};              // in pixels: the engine's screen
  bool key_repeating_ = false;               // the latest key event was a held key's repeat
  mutable bool told_no_settings_folder_ = false;
  int frames_since_window_check_ = 0;  // frames polled since the X server was asked for the window
  // Kept: EGL keeps it through a swap; Copied: GLX copies its changed parts onto the window and
  // it is never swapped; Aged, EglAged: GLX's or EGL's driver tells its age.
  enum class BackBuffer { Unknown, Kept, Copied, Aged, EglAged };
  BackBuffer back_buffer_ = BackBuffer::Unknown;
  bool shown_whole_ = false;  // the window has shown a whole frame since it was last uncovered
  void keepBackBuffer();
};

}  // namespace platform::glfw
