// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "platform/posix/posix.h"
#include "platform/web/browser_media.h"

namespace {

constexpr const char* kStorageKey = "singalong.settings";
constexpr const char* kCanvas = "#canvas";

}  // namespace

// The page's side, in web_platform.js and fetches.js.
extern "C" {
// A malloc'ed copy of the stored text (its UTF-8 length in `size`: it may hold NULs), or null.
char* singalong_storage_get(const char* key, int* size);
int singalong_storage_set(const char* key, const char* value);
int singalong_storage_changed(const char* key);
char* singalong_language();
void singalong_unlock_audio();
// 1 when the canvas may have changed size since the last call.
int singalong_canvas_resized(const char* selector);
// 0 while a file (or a group of files) the game waits for is on its way, 1 once it is here, 2
// when it could not be fetched.
int singalong_fetch_want(const char* file);
int singalong_fetch_want_group(const char* group);
int singalong_fetch_state(const char* file);
void singalong_fetch_prefetch(const char* file);
void singalong_fetch_prefetch_group(const char* group);
}

namespace {

std::string takeString(char* p) {
  if (p == nullptr) return {};
  std::string s(p);
  std::free(p);
  return s;
}

using platform::web::WebPlatform;

WebPlatform* g_platform = nullptr;

// Every finger goes to the engine under its own id (the touch's identifier moved past the mouse's
// finger 0); the engine decides which finger has the pointer and whether the others count.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  WebPlatform& web = *g_platform;
  engine::Input* input = web.input();
  if (input == nullptr) return EM_TRUE;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const engine::Vec2 p = web.toPixels(t.targetX, t.targetY);
    const int finger = WebPlatform::fingerOf(t.identifier);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      input->pointerDown(p, finger);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      input->pointerMove(p, finger);
    } else {
      input->pointerUp(p, finger);  // lifted, or cancelled by the browser
    }
  }
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) singalong_unlock_audio();
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  WebPlatform& web = *g_platform;
  engine::Input* input = web.input();
  if (input == nullptr) return EM_TRUE;
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  const engine::Vec2 p = web.toPixels(e->targetX, e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    input->pointerDown(p);
    singalong_unlock_audio();
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    input->pointerUp(p);
  } else if (input->held()) {
    input->pointerMove(p);
  }
  return EM_TRUE;
}

// A letter or digit typed on a keyboard goes to the game; shortcuts (Ctrl, Alt, the Command key),
// a held key's repeats and named keys (F5, Tab) are left to the browser.
EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
  engine::Input* input = g_platform->input();
  if (input == nullptr || e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
  const char32_t c = engine::singleCharacter(e->key);
  if (c == 0 || c == U' ') return EM_FALSE;
  if (!e->repeat) input->keyTyped(c);
  return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  (*static_cast<std::function<void(bool)>*>(arg))(e->hidden != 0);
  return EM_FALSE;
}

// The page's frame callback: the canvas's size first (read only when it may have changed), then
// the game with the page's clock, which decides whether a frame is due.
void loopStep(void* arg) {
  g_platform->fitCanvas();
  (*static_cast<std::function<void(double)>*>(arg))(emscripten_get_now() / 1000.0);
}

}  // namespace

namespace platform::web {

engine::Vec2 WebPlatform::toPixels(long x, long y) const {
  return {static_cast<float>(x * ratio_), static_cast<float>(y * ratio_)};
}

const engine::Decoders& WebPlatform::decoders() const { return browserDecoders(); }

bool WebPlatform::open() {
  g_platform = this;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_FALSE;
  // No multisampling: it multiplies every pixel's cost (half of a frame's in the browser's
  // software GL), and the window and the headless pictures draw without it. Pictures keep their
  // soft edges from their own transparency.
  attrs.antialias = EM_FALSE;
  attrs.depth = EM_FALSE;  // drawn back to front and clipped in the shader: no depth buffer
  attrs.stencil = EM_FALSE;
  attrs.majorVersion = 1;
  // The drawing buffer is kept from frame to frame (the canvas's contents change only by being
  // drawn over or resized), so a frame draws only what changed since the last one.
  attrs.preserveDrawingBuffer = EM_TRUE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
  if (gl <= 0) {
    engine::log("web: this browser cannot draw with WebGL");
    return false;
  }
  emscripten_webgl_make_context_current(gl);
  fitCanvas();
  return true;
}

void WebPlatform::fitCanvas() {
  if (singalong_canvas_resized(kCanvas) == 0) return;
  double css_w = 0.0, css_h = 0.0;
  emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
  ratio_ = emscripten_get_device_pixel_ratio();
  const int w = std::max(1, static_cast<int>(css_w * ratio_));
  const int h = std::max(1, static_cast<int>(css_h * ratio_));
  if (w != static_cast<int>(size_.x) || h != static_cast<int>(size_.y)) {
    emscripten_set_canvas_element_size(kCanvas, w, h);
    size_ = {static_cast<float>(w), static_cast<float>(h)};
  }
}

engine::FileStatus WebPlatform::readFile(const std::string& path, std::string& out,
                                         std::size_t max_bytes) const {
  return posix::readFile(path, out, max_bytes);
}

void WebPlatform::decodeAhead(const std::string& folder) { platform::web::decodeAhead(folder); }

engine::Availability WebPlatform::fileAvailability(const std::string& path) const {
  // A sound is here once decoded: asked for again after its samples were let go, or fetched
  // ahead without them, it is decoded anew before it plays.
  const bool sound = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
  const auto decoded = [&] {
    return mediaReady(path, sound) ? engine::Availability::Here : engine::Availability::Coming;
  };
  if (ready_.count(path) != 0) return decoded();
  // Looked for in the file system once; while it is being fetched, only the fetch is asked.
  if (fetching_.count(path) == 0) {
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
      ready_.insert(path);
      return decoded();
    }
    fetching_.insert(path);
  }
  switch (singalong_fetch_want(path.c_str())) {
    case 0:
      return engine::Availability::Coming;
    case 2:
      return engine::Availability::Unavailable;  // asked again later, the page tries again
    default:
      fetching_.erase(path);
      ready_.insert(path);
      return decoded();
  }
}

engine::Availability WebPlatform::fileArrival(const std::string& path) const {
  if (ready_.count(path) != 0 || fetching_.count(path) == 0) return fileAvailability(path);
  switch (singalong_fetch_state(path.c_str())) {
    case 0:
      return engine::Availability::Coming;
    case 2:
      return engine::Availability::Unavailable;
    default:
      return fileAvailability(path);  // here: taken as fetched
  }
}

engine::Availability WebPlatform::groupAvailability(const std::string& group) const {
  switch (singalong_fetch_want_group(group.c_str())) {
    case 0:
      return engine::Availability::Coming;
    case 2:
      return engine::Availability::Unavailable;
    default:
      return engine::Availability::Here;
  }
}

void WebPlatform::prefetchFile(const std::string& path) const {
  if (ready_.count(path) != 0 || fetching_.count(path) != 0) return;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    ready_.insert(path);
    return;
  }
  fetching_.insert(path);
  singalong_fetch_prefetch(path.c_str());
}

void WebPlatform::prefetchGroup(const std::string& group) const {
  singalong_fetch_prefetch_group(group.c_str());
}

std::unique_ptr<engine::SettingsStorage> WebPlatform::openSettings(const std::string& store) {
  return std::make_unique<LocalStorageSettings>(store);
}

std::string WebPlatform::deviceLanguage() const { return takeString(singalong_language()); }

std::string WebPlatform::callStack() const {
  char text[2048] = {};
  emscripten_get_callstack(EM_LOG_C_STACK, text, sizeof text);
  return text;
}

std::int64_t WebPlatform::localDateTimeTicks() const { return posix::localDateTimeTicks(); }

void WebPlatform::connectInput(engine::Input& input) {
  input_ = &input;
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
}

void WebPlatform::watchVisibility(std::function<void(bool)> changed) {
  // Lives for the whole page, as the callback does.
  auto* callback = new std::function<void(bool)>(std::move(changed));
  emscripten_set_visibilitychange_callback(callback, EM_FALSE, onVisibility);
  EmscriptenVisibilityChangeEvent now{};
  if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) (*callback)(now.hidden != 0);
}

void WebPlatform::runMainLoop(std::function<void(double)> frame) {
  // Lives for the whole page: the browser's loop never returns to us.
  auto* loop = new std::function<void(double)>(std::move(frame));
  emscripten_set_main_loop_arg(loopStep, loop, 0, EM_TRUE);
  std::abort();  // not reached: the main loop does not return
}

LocalStorageSettings::LocalStorageSettings(const std::string& store)
    : key_(store == engine::kSettingsStore ? std::string(kStorageKey)
                                           : std::string(kStorageKey) + "." + store) {}

engine::SettingsStorage::Values LocalStorageSettings::read() {
  Values values;
  int size = 0;
  char* stored = singalong_storage_get(key_.c_str(), &size);
  const std::string text =
      stored != nullptr ? std::string(stored, static_cast<std::size_t>(size)) : std::string();
  std::free(stored);
  std::vector<std::string> skipped;
  if (!text.empty() && !engine::settingsFromJson(text, values, skipped)) {
    tell("settings: the stored settings of this browser are unreadable; starting with none");
    return {};
  }
  for (const std::string& key : skipped) {
    tell("settings: this browser's stored settings: ignoring \"" + key +
         "\", which is neither a whole number nor a text");
  }
  return values;
}

bool LocalStorageSettings::changedElsewhere() {
  const bool changed = singalong_storage_changed(key_.c_str()) != 0;
  return changed && !failing_;
}

void LocalStorageSettings::tell(const std::string& line) {
  if (told_.insert(line).second) engine::log(line);
}

void LocalStorageSettings::write(const Values& values) {
  // A browser that refuses (storage full, a private window) is told once until a write succeeds.
  const bool kept = singalong_storage_set(key_.c_str(), engine::settingsToJson(values).c_str()) != 0;
  if (!kept && !failing_)
    engine::log("settings: this browser does not keep settings; the choice lasts for this visit");
  failing_ = !kept;
}

}  // namespace platform::web
