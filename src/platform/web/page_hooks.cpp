#include "platform/web/page_hooks.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

std::function<bool(const std::string&, float[4])> g_rect;

// The bodies below are JavaScript.
// clang-format off
EM_JS(int, singalong_trace_wanted, (), {
  return new URLSearchParams(window.location.search).get("trace") == "1" ? 1 : 0;
});

EM_JS(char*, singalong_scene_wanted, (), {
  var s = new URLSearchParams(window.location.search).get("scene");
  if (!s) return 0;
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_JS(void, singalong_install_hooks, (), {
  window.singalong = window.singalong || {};
  window.singalong.rect = function (name) {
    var n = lengthBytesUTF8(String(name)) + 1;
    var text = _malloc(n);
    var out = _malloc(16);
    stringToUTF8(String(name), text, n);
    var r = null;
    if (_singalong_rect(text, out)) {
      var canvas = Module.canvas.getBoundingClientRect();
      var ratio = window.devicePixelRatio || 1;
      var f = out >> 2;
      r = { x: canvas.left + HEAPF32[f] / ratio, y: canvas.top + HEAPF32[f + 1] / ratio,
            width: HEAPF32[f + 2] / ratio, height: HEAPF32[f + 3] / ratio };
    }
    _free(text);
    _free(out);
    return r;
  };
});
// clang-format on

}  // namespace

// Called by window.singalong.rect: 1 with the rectangle in `out`, 0 when there is no such object.
extern "C" EMSCRIPTEN_KEEPALIVE int singalong_rect(const char* name, float* out) {
  return g_rect && g_rect(name, out) ? 1 : 0;
}

namespace platform::web {

bool pageWantsTrace() { return singalong_trace_wanted() != 0; }

std::string pageScene() {
  char* scene = singalong_scene_wanted();
  if (scene == nullptr) return {};
  std::string s(scene);
  std::free(scene);
  return s;
}

void installPageHooks(std::function<bool(const std::string& name, float out[4])> rect) {
  g_rect = std::move(rect);
  singalong_install_hooks();
}

}  // namespace platform::web
