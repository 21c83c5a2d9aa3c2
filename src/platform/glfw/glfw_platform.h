#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "platform/openal/openal_audio.h"

struct GLFWwindow;

namespace platform::glfw {

// The desktop: a GLFW window with an OpenGL ES 2.0 context, OpenAL Soft sound (silent without a
// sound device), files and settings from the POSIX system. F11 fills the screen and back,
// Escape leaves the full screen.
class GlfwPlatform : public engine::Platform {
 public:
  GlfwPlatform() = default;
  ~GlfwPlatform() override;
  GlfwPlatform(const GlfwPlatform&) = delete;
  GlfwPlatform& operator=(const GlfwPlatform&) = delete;

  // Opens the window and makes its GL context current; false with a line on stderr when there
  // is no display or no OpenGL ES 2.0 here.
  bool open(int width, int height, const char* title);

  engine::Vec2 screenSize() const override;
  engine::AudioOutput& audio() override { return audio_; }
  engine::FileStatus readFile(const std::string& path, std::string& out) const override;
  std::unique_ptr<engine::SettingsStorage> openSettings(const std::string& store) override;
  std::string deviceLanguage() const override;
  std::string callStack() const override;
  std::int64_t localDateTimeTicks() const override;

  // Empty: the user's settings file in their config folder.
  void setSettingsFile(std::string file) { settings_file_ = std::move(file); }
  // Empty: the environment's language.
  void setDeviceLanguage(std::string language) { language_ = std::move(language); }

  void setIcon(const std::vector<engine::Pixels>& pictures);
  // Mouse presses, drags and releases go to `input` from now on.
  void connectInput(engine::Input& input);
  // Handles window events; false once the window is asked to close.
  bool pollEvents();
  void swapBuffers();

 private:
  GLFWwindow* window_ = nullptr;
  openal::OpenAlAudio audio_;
  engine::Input* input_ = nullptr;
  std::string settings_file_;
  std::string language_;
  int windowed_[4] = {100, 100, 1280, 720};  // placement to return to from the full screen
};

}  // namespace platform::glfw
