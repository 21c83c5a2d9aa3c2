// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/web_run.h"

#include <algorithm>
#include <cstdio>

#include "app/game_run.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "platform/gles2/gl_renderer.h"
#include "platform/web/browser_media.h"
#include "platform/web/page_hooks.h"
#include "platform/web/web_platform.h"
#include "util/scene_names.h"

namespace {

engine::Engine* g_engine = nullptr;

engine::Vec2 toScreen(engine::Engine& engine, const engine::Object& o, engine::Vec2 local) {
  const engine::Canvas* canvas = engine::Ui::canvasOf(o);
  const engine::Vec3 world = o.transform().transformPoint(engine::Vec3(local));
  const engine::Camera* camera = engine::Camera::main();
  if ((canvas == nullptr || canvas->world_space) && camera != nullptr)
    return camera->worldToScreenPoint(world);
  return engine.canvasToScreen(world.xy());
}

}  // namespace

namespace {

// The rectangle of the named object in drawing-buffer pixels (x, y of its top-left corner, width,
// height) into `out`; false when there is no such object (or the name is not unique).
bool objectRect(const std::string& name, float out[4]) {
  if (g_engine == nullptr || !g_engine->hasScene()) return false;
  const std::string_view n(name);
  engine::Object* o =
      n.find('/') != std::string_view::npos ? g_engine->scene().find(n) : g_engine->scene().findUnique(n);
  if (o == nullptr) return false;
  engine::Vec2 lo = engine::Ui::screenPosition(*g_engine, *o);
  engine::Vec2 hi = lo;
  if (const engine::RectTransform* rt = o->rect()) {
    const engine::Rect r = rt->rect();
    const engine::Vec2 corners[4] = {r.min(), r.max(), {r.x, r.y + r.height}, {r.x + r.width, r.y}};
    lo = hi = toScreen(*g_engine, *o, corners[0]);
    for (const engine::Vec2& c : corners) {
      const engine::Vec2 p = toScreen(*g_engine, *o, c);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  }
  out[0] = lo.x;
  out[1] = lo.y;
  out[2] = hi.x - lo.x;
  out[3] = hi.y - lo.y;
  return true;
}

// A trace line on the console; a picture shown while the song plays also says where the song's
// own clock is (what its letters are timed by).
void printTraceLine(const std::string& line) {
  const engine::AudioSource* song = nullptr;
  if (g_engine != nullptr && g_engine->hasScene() && line.find("\"ev\":\"sprite\"") != std::string::npos) {
    if (engine::Object* o = g_engine->scene().find(object_names::AUDIO_SONG))
      song = o->getComponent<engine::AudioSource>();
  }
  if (song != nullptr && song->isPlaying() && !line.empty() && line.back() == '}') {
    std::printf("trace %s,\"song_time\":%.4f}\n", line.substr(0, line.size() - 1).c_str(), song->time());
  } else {
    std::printf("trace %s\n", line.c_str());
  }
  std::fflush(stdout);
}

}  // namespace

namespace app {

void runWeb() {
  auto owned = std::make_unique<platform::web::WebPlatform>();
  platform::web::WebPlatform& page = *owned;
  Options options;
  options.assets = "/assets";
  options.duration = 0.0;  // the page plays until it is closed
  // The splash's picture decodes while the canvas's context is made and the game boots.
  page.decodeAhead(options.assets);
  if (!page.open()) return;
  options.scene = platform::web::pageScene();
  // With ?trace=1 every trace event of the headless runner's format also goes to the console.
  std::unique_ptr<TraceWriter> trace;
  if (platform::web::pageWantsTrace()) trace = std::make_unique<TraceWriter>(printTraceLine);
  // These live for the whole page: the browser's loop never returns to us.
  auto* renderer = new platform::gles2::GlRenderer(platform::web::pictureUploader());
  renderer->setBackBufferAge([] { return 1; });  // the canvas keeps its drawing buffer
  auto* run = new GameRun(options, std::move(owned), std::move(trace),
                          [&page](engine::Engine& e) { page.connectInput(e.input()); });
  if (!run->ok()) {
    engine::log("web: the game could not start");
    return;
  }
  g_engine = &run->engine();
  // A hidden page's clock stops with its sound, so the song goes on in step when it is shown.
  page.watchVisibility([run](bool hidden) { run->engine().setHidden(hidden); });
  platform::web::installPageHooks(objectRect);
  // The page takes no screenshots (the browser takes its own pictures of a page).
  run->drawWith(*renderer, nullptr);
  // A run that has ended (a scene that could not load) leaves its last frame on the page.
  page.runMainLoop([run](double now) { run->frameAt(now); });
}

}  // namespace app
