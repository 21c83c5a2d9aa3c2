#include "app/desktop_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/boot.h"
#include "app/present.h"
#include "engine/resources.h"
#include "platform/gles2/gl_renderer.h"
#include "platform/glfw/glfw_platform.h"

namespace app {

int runDesktop(const Options& options) {
  auto owned = std::make_unique<platform::glfw::GlfwPlatform>();
  platform::glfw::GlfwPlatform& window = *owned;
  if (!window.open(static_cast<int>(options.size.x), static_cast<int>(options.size.y), "Singalong")) return 5;
  window.setSettingsFile(options.settings_file);
  window.setDeviceLanguage(options.language);

  std::unique_ptr<engine::Engine> engine;
  platform::gles2::GlRenderer renderer;
  int status = boot(options, std::move(owned), engine,
                    [&window](engine::Engine& e) { window.connectInput(e.input()); });
  if (status != 0) return status;
  // The window icon is decoded after the first frame is up, so its two pictures do not delay it.
  auto setIcon = [&window, &engine] {
    std::vector<engine::Pixels> icons;
    for (const char* path : {"images/icons/icon_256", "images/icons/icon_64"}) {
      engine::Pixels pixels;
      if (engine::SpritePtr icon = engine->resources().loadSprite(path);
          icon && engine::decodePixels(*icon, pixels) == engine::Decoding::Done) {
        icons.push_back(std::move(pixels));
      }
      engine->resources().release(path);
    }
    window.setIcon(icons);
  };
  // bench/startup.sh: the moment the first frame is on the screen.
  const bool report = std::getenv("SINGALONG_STARTUP_REPORT") != nullptr;
  bool first = true;

  Presenter presenter(renderer, options.screenshots);
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (window.pollEvents() && !engine->quitRequested()) {
    const auto now = clock::now();
    // A long stall (a dragged window, a debugger) counts as one short frame, not a jump.
    const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.1);
    last = now;
    engine->frame(dt);
    if (!presenter.present(*engine)) {
      status = 6;  // a screenshot could not be written; the presenter said which
      break;
    }
    window.swapBuffers();
    if (first) {
      first = false;
      if (report) {
        const auto epoch = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(stderr, "first-frame %.6f\n", std::chrono::duration<double>(epoch).count());
      }
      setIcon();
    }
    if (options.duration > 0.0 && engine->time().time >= options.duration) break;
    // Keep to the target frame rate when the display does not pace us.
    std::this_thread::sleep_until(now + std::chrono::duration<double>(1.0 / engine->targetFrameRate()));
  }
  if (!engine->failedScene().empty()) status = 3;  // the loader said why
  return status;                                   // the renderer goes before the engine and its window
}

}  // namespace app
