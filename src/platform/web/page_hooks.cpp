// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_hooks.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

std::function<bool(const std::string&, float[4])> g_rect;

}  // namespace

// The page's side, in page_hooks.js.
extern "C" {
int singalong_trace_wanted();
char* singalong_scene_wanted();
void singalong_install_hooks();
}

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
