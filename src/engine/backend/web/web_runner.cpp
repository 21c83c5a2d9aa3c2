/*
 * Runs the game in a browser page. runWeb sets up the hooks, settings, WebGL context and engine,
 * registers the input handlers and hands the loop to the browser. From then on the browser calls
 * onTouch and onMouse, which queue pointer input, and frame, which advances the engine and draws
 * the result. They all share g_app, which must be filled before the first callback.
 */
#include "engine/backend/web/web_runner.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>

#include "engine/backend/gles2/gl_renderer.h"
#include "engine/backend/openal/openal_audio.h"
#include "engine/backend/web/web_platform.h"
#include "engine/draw_list.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/project.h"

namespace engine::web {
namespace {

constexpr const char* kCanvas = "#canvas";

// The canvas drawing buffer follows its CSS size times the device pixel ratio, so pictures are
// sharp on phone screens.
class WebBackend : public Backend {
 public:
  Vec2 screenSize() const override { return size_; }
  AudioOutput& audio() override { return audio_; }

  // At a CSS size of 390 by 844 and a ratio of 3, the buffer becomes 1170 by 2532. Called once
  // before the engine is built and then on each frame that runs, so resizing, rotation and zoom
  // are picked up.
  void fitCanvas() {
    double css_w = 0.0, css_h = 0.0;
    emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
    ratio_ = emscripten_get_device_pixel_ratio();
    // A hidden or collapsed canvas can measure 0, so each side is kept at 1 or more.
    const int w = std::max(1, static_cast<int>(css_w * ratio_));
    const int h = std::max(1, static_cast<int>(css_h * ratio_));
    if (w != static_cast<int>(size_.x) || h != static_cast<int>(size_.y)) {
      // Setting a canvas's size clears it and reallocates its buffer, so this happens only when
      // the size has changed.
      emscripten_set_canvas_element_size(kCanvas, w, h);
      size_ = {static_cast<float>(w), static_cast<float>(h)};
    }
  }
  // CSS pixels relative to the canvas, to drawing-buffer pixels.
  Vec2 toPixels(long x, long y) const {
    return {static_cast<float>(x * ratio_), static_cast<float>(y * ratio_)};
  }

 private:
  Vec2 size_{1.0f, 1.0f};
  double ratio_ = 1.0;
  openal::OpenAlAudio audio_;
};

struct App {
  Engine* engine = nullptr;
  WebBackend* backend = nullptr;
  gles2::GlRenderer* renderer = nullptr;
  DrawList list;
  double last_ms = 0.0;
  long touch_id = -1;  // the one finger followed while multi-touch is off
};

App* g_app = nullptr;

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  App& app = *g_app;
  Input& input = app.engine->input();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The event also lists fingers that are resting unchanged on the screen; only the changed ones
    // caused it.
    if (!t.isChanged) continue;
    const Vec2 p = app.backend->toPixels(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      // While one finger is followed, further ones are ignored. Their moves and releases fail the
      // identifier test below.
      if (app.touch_id != -1 && !input.multiTouch()) continue;
      app.touch_id = t.identifier;
      input.pointerDown(p);
    } else if (t.identifier == app.touch_id) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        input.pointerMove(p);
      } else {
        // A cancelled touch ends here too, so a gesture taken over by the system does not leave
        // the pointer held.
        input.pointerUp(p);
        app.touch_id = -1;
      }
    }
  }
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) unlockAudio();
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  App& app = *g_app;
  // Only the main button, 0, presses and releases. Moves pass this test whatever their button
  // field says.
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const Vec2 p = app.backend->toPixels(e->targetX, e->targetY);
  Input& input = app.engine->input();
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    input.pointerDown(p);
    unlockAudio();
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    input.pointerUp(p);
  } else if (input.held()) {
    // Moves are passed on only during a press, so hovering sends nothing.
    input.pointerMove(p);
  }
  return EM_TRUE;
}

void frame(void*) {
  App& app = *g_app;
  const double now = emscripten_get_now();
  // Displays faster than the target frame rate (120 Hz phones) skip callbacks, so per-frame
  // motion keeps its speed; the small margin keeps a 60 Hz display from dropping frames.
  const double frame_ms = 1000.0 / app.engine->targetFrameRate();
  // At a target of 60, frame_ms is 16.7 and the limit 15. A 120 Hz display calls every 8.3 ms, so
  // every second callback runs; a 60 Hz display passes each time.
  if (app.last_ms != 0.0 && now - app.last_ms < frame_ms * 0.9) return;
  // A hidden tab pauses the loop; coming back counts as one short frame, not a jump.
  const double dt = app.last_ms == 0.0 ? 1.0 / 60.0 : std::clamp((now - app.last_ms) / 1000.0, 0.0, 0.1);
  // Set only when a frame runs, so the time of skipped callbacks is part of the next dt.
  app.last_ms = now;
  app.backend->fitCanvas();
  app.engine->frame(dt);
  const Vec2 size = app.backend->screenSize();
  buildDrawList(*app.engine, app.list);
  app.renderer->draw(app.list, static_cast<int>(size.x), static_cast<int>(size.y));
}

}  // namespace

void runWeb() {
  PlatformHooks hooks;
  hooks.device_language = browserLanguage;
  hooks.call_stack_text = browserCallStack;
  setPlatformHooks(hooks);
  // Installed after the hooks and before the engine, so both are in place when the first scene
  // loads.
  installSettings(std::make_unique<Settings>(std::make_unique<LocalStorageSettings>()));

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_FALSE;
  attrs.antialias = EM_TRUE;
  attrs.majorVersion = 1;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
  if (gl <= 0) {
    log("web: this browser cannot draw with WebGL");
    return;
  }
  // The context must be current before GlRenderer is created and draws, since GL calls go to the
  // current context.
  emscripten_webgl_make_context_current(gl);

  EngineConfig config;
  config.assets_root = "/assets";
  ProjectSettings project;
  readProjectSettings(Resources(config.assets_root), project);
  config.fixed_ticks_per_second = project.fixed_ticks_per_second;

  // These live for the whole page: the browser's loop never returns to us.
  g_app = new App();
  auto backend = std::make_unique<WebBackend>();
  // The raw pointer is kept because the engine takes ownership of the backend below. Fitting the
  // canvas first gives the engine the real screen size from the start.
  g_app->backend = backend.get();
  g_app->backend->fitCanvas();
  g_app->engine = new Engine(std::move(backend), config);
  g_app->renderer = new gles2::GlRenderer();

  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  // Registered on the window, so letting go outside the canvas still ends the press.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, onMouse);

  if (!g_app->engine->loadSceneNow(project.first_scene)) log("web: the first scene could not be loaded");
  // A rate of 0 makes the browser call frame through requestAnimationFrame. The last argument
  // leaves runWeb by a JavaScript exception, so nothing after this line would run.
  emscripten_set_main_loop_arg(frame, nullptr, 0, EM_TRUE);
}

}  // namespace engine::web
