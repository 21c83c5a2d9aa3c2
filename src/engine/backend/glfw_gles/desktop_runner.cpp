/*
 * Runs the game in a GLFW window with OpenGL ES 2.0 drawing and OpenAL sound. runDesktop opens the
 * window, installs the platform hooks and settings, builds the engine and then loops: poll events,
 * advance the engine, draw, take any screenshots due, swap. Input reaches the engine through
 * window callbacks, which find it by the window's user pointer. The engine and renderer live in an
 * inner block, so both are gone before the window and its GL context.
 */
#include "engine/backend/glfw_gles/desktop_runner.h"

#define GLFW_INCLUDE_ES2
#include <GLFW/glfw3.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "engine/backend/gles2/gl_renderer.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/openal/openal_audio.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/project.h"
#include "engine/settings_file.h"

namespace engine::desktop {
namespace {

class DesktopBackend : public Backend {
 public:
  explicit DesktopBackend(GLFWwindow* window) : window_(window) {}
  // A minimised window can report a framebuffer of 0 by 0; at least 1 is given, so that dividing
  // by the size stays possible.
  Vec2 screenSize() const override {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
  }
  AudioOutput& audio() override { return audio_; }

 private:
  GLFWwindow* window_;
  openal::OpenAlAudio audio_;
};

// Mouse positions come in window coordinates; the engine works in framebuffer pixels.
Vec2 cursor(GLFWwindow* window) {
  double x = 0.0, y = 0.0;
  glfwGetCursorPos(window, &x, &y);
  int ww = 1, wh = 1, fw = 1, fh = 1;
  glfwGetWindowSize(window, &ww, &wh);
  glfwGetFramebufferSize(window, &fw, &fh);
  // On a display with two pixels per window unit (window 640 wide, framebuffer 1280), a cursor at
  // 100 becomes 200.
  return {static_cast<float>(x * fw / std::max(ww, 1)), static_cast<float>(y * fh / std::max(wh, 1))};
}

// Offers the window system whichever icon sizes load; a missing one is skipped. The pixels are
// asked for as four channels, the RGBA form GLFW takes, and freed only after glfwSetWindowIcon has
// copied them.
void setIcon(GLFWwindow* window, const Resources& resources) {
  std::vector<GLFWimage> images;
  std::vector<unsigned char*> owned;
  for (const char* path : {"images/icons/icon_256", "images/icons/icon_64"}) {
    const std::string file = resources.resolve(path, ".png");
    int w = 0, h = 0, n = 0;
    unsigned char* data = file.empty() ? nullptr : stbi_load(file.c_str(), &w, &h, &n, 4);
    if (data == nullptr) continue;
    images.push_back({w, h, data});
    owned.push_back(data);
  }
  if (!images.empty()) glfwSetWindowIcon(window, static_cast<int>(images.size()), images.data());
  for (unsigned char* d : owned) stbi_image_free(d);
}

}  // namespace

// XDG_CONFIG_HOME counts only as an absolute path; unset, empty or relative, it gives way to HOME,
// and without HOME to the current folder.
std::string userSettingsFile() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg == '/') return std::string(xdg) + "/singalong/settings.json";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.config/singalong/settings.json";
}

// Returns 0 after a normal run, 3 when the project or the first scene cannot be loaded, and 5 when
// no window can be opened.
int runDesktop(const headless::RunnerOptions& options) {
  ProjectSettings project;
  // An unusable project is fatal only when no scene was named, since its first scene is then the
  // only one to start with.
  if (!readProjectSettings(Resources(options.assets), project) && options.scene.empty()) {
    std::cerr << "singalong: no usable project.json under " << options.assets << "\n";
    return 3;
  }
  if (glfwInit() == GLFW_FALSE) {
    std::cerr << "singalong: cannot open a window here (no display?); try ./play --headless\n";
    return 5;
  }
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  GLFWwindow* window = glfwCreateWindow(static_cast<int>(options.size.x), static_cast<int>(options.size.y),
                                        "Singalong", nullptr, nullptr);
  if (window == nullptr) {
    std::cerr << "singalong: cannot open an OpenGL ES 2.0 window here; try ./play --headless\n";
    glfwTerminate();
    return 5;
  }
  // The context must be current before the renderer below is made, as it needs one for its whole
  // life.
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  PlatformHooks hooks;
  if (!options.language.empty()) {
    const std::string lang = options.language;
    // The hook holds its own copy of the text, so it does not depend on `options`.
    hooks.device_language = [lang] { return lang; };
  }
  hooks.call_stack_text = headless::posixCallStack;
  setPlatformHooks(hooks);
  installSettings(std::make_unique<Settings>(std::make_unique<FileSettingsStorage>(
      options.settings_file.empty() ? userSettingsFile() : options.settings_file)));

  EngineConfig config;
  config.assets_root = options.assets;
  config.fixed_ticks_per_second = project.fixed_ticks_per_second;
  int status = 0;
  {
    // Inside this block the renderer is destroyed before the engine, and both while the context
    // still exists.
    Engine engine(std::make_unique<DesktopBackend>(window), config);
    setIcon(window, engine.resources());
    glfwSetWindowUserPointer(window, &engine);
    // The callbacks are plain function pointers and cannot capture, hence the user pointer. They
    // run inside glfwPollEvents, so a press reaches the engine before that frame is advanced.
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
      if (button != GLFW_MOUSE_BUTTON_LEFT) return;
      auto* e = static_cast<Engine*>(glfwGetWindowUserPointer(w));
      if (action == GLFW_PRESS) e->input().pointerDown(cursor(w));
      if (action == GLFW_RELEASE) e->input().pointerUp(cursor(w));
    });
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double, double) {
      static_cast<Engine*>(glfwGetWindowUserPointer(w))->input().pointerMove(cursor(w));
    });
    // F11 fills the screen (for a child at a laptop) and back; Escape leaves the full screen.
    glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int) {
      if (action != GLFW_PRESS || (key != GLFW_KEY_F11 && key != GLFW_KEY_ESCAPE)) return;
      // Static, so the window's place and size survive from the key press that fills the screen to
      // the one that leaves it. Escape in a window changes nothing.
      static int saved[4] = {100, 100, 1280, 720};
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

    gles2::GlRenderer renderer;
    DrawList list;
    // A copy, because a finished shot is marked by emptying its file name.
    auto shots = options.screenshots;
    const std::string first = options.scene.empty() ? project.first_scene : options.scene;
    // A scene that fails to load skips the loop but still goes through the clean-up below.
    if (!engine.loadSceneNow(first)) status = 3;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (status == 0 && !glfwWindowShouldClose(window) && !engine.quitRequested()) {
      glfwPollEvents();
      const auto now = clock::now();
      // A long stall (a dragged window, a debugger) counts as one short frame, not a jump.
      const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.1);
      last = now;
      engine.frame(dt);
      const Vec2 size = engine.backend().screenSize();
      buildDrawList(engine, list);
      renderer.draw(list, static_cast<int>(size.x), static_cast<int>(size.y));
      for (auto& [at, file] : shots) {
        // Taken on the first frame at or after its time: a shot for 2.0 with frames at 1.99 and
        // 2.01 shows the second.
        if (file.empty() || engine.time().time < at) continue;
        // Read back before the swap, after which the back buffer's contents are undefined.
        if (!renderer.savePng(file, static_cast<int>(size.x), static_cast<int>(size.y))) {
          log("screenshot: cannot write " + file);
        }
        // Emptied after a failure too, so a file that cannot be written is logged once and not at
        // every frame.
        file.clear();
      }
      glfwSwapBuffers(window);
      // Tested after drawing, so a screenshot due exactly at the end is still taken. A duration of
      // 0 sets no limit.
      if (options.duration > 0.0 && engine.time().time >= options.duration) break;
      // Keep to the target frame rate when the display does not pace us.
      const auto next = now + std::chrono::duration<double>(1.0 / engine.targetFrameRate());
      // Counted from the frame's start: at 60 frames a second it waits until 16.7 ms after `now`,
      // and not at all if the swap already took that long.
      std::this_thread::sleep_until(next);
    }
    // The engine ends with this block, so the window must not keep its address.
    glfwSetWindowUserPointer(window, nullptr);
  }
  setPlatformHooks({});
  glfwDestroyWindow(window);
  glfwTerminate();
  return status;
}

}  // namespace engine::desktop
