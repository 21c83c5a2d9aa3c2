// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_run.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/frame_count_report.h"
#include "app/game_run.h"
#include "app/stop_signals.h"
#include "engine/resources.h"
#include "platform/capture/cancelling_microphone.h"
#include "platform/capture/file_capture.h"
#include "platform/codecs/picture_thread.h"
#include "platform/codecs/png_encoder.h"
#include "platform/gles2/gl_renderer.h"
#include "platform/gles2/pixels_uploader.h"
#include "platform/glfw/glfw_platform.h"
#include "platform/glfw/openal_capture.h"

namespace app {

namespace {

// From the first frame on, large blocks (the GL driver's textures, decoded pictures, sound
// buffers) come from their own mappings, so freeing them gives the memory back: by default
// glibc raises this threshold after the first such block is freed, and the textures of a scene
// left behind then stay resident in the heap after the renderer frees them. Not before: the GL
// driver's start-up makes many large blocks, and mapping each of them on its own delays the
// first frame by several milliseconds.
void keepLargeBlocksApart() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

int runDesktop(const Options& options) {
  const StopSignals stop_signals;
  auto owned = std::make_unique<platform::glfw::GlfwPlatform>();
  platform::glfw::GlfwPlatform& window = *owned;
  window.setSettingsFile(options.settings_file);
  window.setDeviceLanguage(options.language);
  // The microphone, asked for only once listening is on: the system's input, or a file played on
  // the game's clock (--microphone), the game's own sound taken out of either.
  std::unique_ptr<platform::capture::Capture> capture;
  if (options.microphone_file.empty()) {
    capture = std::make_unique<platform::glfw::OpenAlCapture>();
  } else {
    capture = std::make_unique<platform::capture::FileCapture>(
        options.microphone_file, [] { return engine::Engine::current().time().time; });
  }
  window.setMicrophone(std::make_unique<platform::capture::CancellingMicrophone>(std::move(capture)));

  // The game is booted before the window opens, and the first scene's pictures decode on their
  // own thread while it does: opening a window takes the GL driver a good tenth of a second.
  GameRun run(options, std::move(owned));
  if (!run.ok()) return run.finish();
  engine::Engine& engine = run.engine();
  platform::codecs::PictureThread pictures(window.decoders());
  for (const engine::SpritePtr& sprite : engine.resources().sprites()) {
    if (sprite && engine.resources().held(*sprite)) pictures.request(*sprite);
  }
  if (!window.open(static_cast<int>(options.size.x), static_cast<int>(options.size.y), "Singalong"))
    return run.finish(5);
  window.connectInput(engine.input());
  window.onConnectionLost([&run] { return run.finish(5); });
  platform::gles2::PixelsUploader uploader(pictures);
  platform::gles2::GlRenderer renderer(uploader);
  renderer.setBackBufferAge([&window] { return window.backBufferAge(); });
  run.drawWith(renderer, platform::codecs::encodePng);
  // The window icon is decoded after the first frame is up, so its two pictures do not delay it.
  auto setIcon = [&window, &engine] {
    std::vector<engine::Pixels> icons;
    for (const char* path : {"images/icons/icon_256", "images/icons/icon_64"}) {
      engine::Pixels pixels;
      if (engine::SpritePtr icon = engine.resources().loadSprite(path);
          icon && engine::decodePixels(*icon, pixels) == engine::Decoding::Done) {
        icons.push_back(std::move(pixels));
      }
      engine.resources().release(path);
    }
    window.setIcon(icons);
  };
  // bench/startup.sh: the moment the first frame is on the screen.
  const bool report = std::getenv("SINGALONG_STARTUP_REPORT") != nullptr;
  bool first = true;
  FrameCountReport frames;  // bench/draw_cost.sh: the frames drawn each second

  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const auto seconds = [start] { return std::chrono::duration<double>(clock::now() - start).count(); };
  while (window.pollEvents()) {
    const GameRun::Frame frame = run.frameAt(seconds());
    if (frame == GameRun::Frame::Ended) break;
    if (frame == GameRun::Frame::Shown) {
      // Only what changed goes on the screen, where the window can do that.
      window.present(renderer.lastChange(), renderer.changedParts());
      frames.frame(seconds());
      if (first) {
        first = false;
        if (report) {
          const auto epoch = std::chrono::system_clock::now().time_since_epoch();
          std::fprintf(stderr, "first-frame %.6f\n", std::chrono::duration<double>(epoch).count());
        }
        setIcon();
        keepLargeBlocksApart();
      }
    }
    // Keep to the target frame rate when the display does not pace us.
    std::this_thread::sleep_until(start + std::chrono::duration_cast<clock::duration>(
                                              std::chrono::duration<double>(run.nextFrameDue(seconds()))));
  }
  // A window lost to the X server ends the run as a quit does, with the status of no window.
  return run.finish(window.lost() ? 5 : 0);  // the renderer goes before the engine and its window
}

}  // namespace app
